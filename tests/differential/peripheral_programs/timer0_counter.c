/* A timer-0 interrupt counter: mode 1, reloaded in the routine every 1000 cycles, while the main
   program does a fixed piece of work; then it stops the timer. */
#include <8052.h>

volatile unsigned char ticks;
__data unsigned int sum;

void timer0_isr(void) __interrupt(1) {
  TH0 = 0xFC;
  TL0 = 0x18;
  ticks++;
}

void main(void) {
  unsigned int i;
  TMOD = 0x01;
  TH0 = 0xFC;
  TL0 = 0x18;
  ET0 = 1;
  EA = 1;
  TR0 = 1;
  for (i = 0; i < 1500; i++) sum += i ^ (i >> 3);
  TR0 = 0;
  EA = 0;
  __asm__("ljmp 0xfff0");
}
