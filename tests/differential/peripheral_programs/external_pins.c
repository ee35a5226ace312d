/* External interrupts and counter inputs driven by the program's own port writes: INT0 and INT1
   edge-triggered, INT1 at high priority, and timer 0 counting pulses on T0 (P3.4). */
#include <8052.h>

volatile unsigned char int0_count, int1_count;

void int0_isr(void) __interrupt(0) { int0_count++; }
void int1_isr(void) __interrupt(2) { int1_count++; }

void main(void) {
  unsigned char i;
  IT0 = 1;
  IT1 = 1;
  PX1 = 1;
  EX0 = 1;
  EX1 = 1;
  EA = 1;
  for (i = 0; i < 5; i++) {
    P3_2 = 0;
    P3_2 = 1;
  }
  for (i = 0; i < 3; i++) {
    P3_3 = 0;
    P3_3 = 1;
  }
  TMOD = 0x05; /* timer 0: counter, mode 1 */
  TR0 = 1;
  for (i = 0; i < 7; i++) {
    P3_4 = 0;
    P3_4 = 1;
  }
  TR0 = 0;
  EA = 0;
  __asm__("ljmp 0xfff0");
}
