/* Nested interrupts of two priorities: timer 0 (low) runs a long routine, timer 1 (high) a short
   one that interrupts it, while the main program does a fixed piece of work. Both log their
   entries and exits; the log shows the nesting. */
#include <8052.h>

__data unsigned char log[40];
volatile unsigned char log_at;
volatile unsigned char nested;
volatile unsigned char t0_count, t1_count;
__data unsigned int sum;

static void note(unsigned char what) {
  if (log_at < sizeof log) log[log_at++] = what;
}

void timer0_isr(void) __interrupt(1) {
  volatile unsigned char i;
  TH0 = 0xF8;
  TL0 = 0x00;
  note('A');
  for (i = 0; i < 120; i++)
    ;
  t0_count++;
  note('a');
}

void timer1_isr(void) __interrupt(3) {
  TH1 = 0xFD;
  TL1 = 0x80;
  note('B');
  if (log_at > 1 && log[log_at - 2] == 'A') nested++;
  t1_count++;
  note('b');
}

void main(void) {
  unsigned int i;
  TMOD = 0x11;
  TH0 = 0xF8;
  TL0 = 0x00;
  TH1 = 0xFD;
  TL1 = 0x80;
  PT1 = 1;
  ET0 = 1;
  ET1 = 1;
  EA = 1;
  TR0 = 1;
  TR1 = 1;
  for (i = 0; i < 900; i++) sum += i;
  EA = 0;
  TR0 = 0;
  TR1 = 0;
  __asm__("ljmp 0xfff0");
}
