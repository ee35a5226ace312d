/* Timer 0 in mode 3: TL0 an 8-bit timer run by TR0 with TF0, TH0 an 8-bit timer run by TR1
   with TF1; timer 1 is held in its own mode 3. */
#include <8052.h>

volatile unsigned char low_ticks, high_ticks;
__data unsigned int sum;

void timer0_isr(void) __interrupt(1) { low_ticks++; }
void timer1_isr(void) __interrupt(3) { high_ticks++; }

void main(void) {
  unsigned int i;
  TMOD = 0x33;
  TL0 = 0x00;
  TH0 = 0x80;
  ET0 = 1;
  ET1 = 1;
  EA = 1;
  TR0 = 1;
  TR1 = 1;
  for (i = 0; i < 300; i++) sum += i;
  EA = 0;
  TR0 = 0;
  TR1 = 0;
  __asm__("ljmp 0xfff0");
}
