/* Timer 2 of the 8052 in auto-reload mode from RCAP2 (every 500 cycles), counted in its
   routine, which clears TF2 itself, while the main program does a fixed piece of work. */
#include <8052.h>

volatile unsigned char ticks;
__data unsigned int sum;

void timer2_isr(void) __interrupt(5) {
  TF2 = 0;
  ticks++;
}

void main(void) {
  unsigned int i;
  RCAP2H = 0xFE;
  RCAP2L = 0x0C;
  TH2 = 0xFE;
  TL2 = 0x0C;
  ET2 = 1;
  EA = 1;
  TR2 = 1;
  for (i = 0; i < 700; i++) sum += i * 3;
  TR2 = 0;
  EA = 0;
  __asm__("ljmp 0xfff0");
}
