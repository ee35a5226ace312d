; led.asm: toggles the LED on P1.0 (SDCC assembler syntax; called from C as toggle_led()).
	.module led
	.globl _toggle_led

	.area CSEG (CODE)
_toggle_led:
	cpl	p1.0
	ret
