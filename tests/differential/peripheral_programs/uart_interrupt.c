/* An interrupt-driven UART: the serial routine sends the next byte of a text at each TI; the
   main program waits until the routine reports the text sent. */
#include <8052.h>

__code const char text[] = "interrupt-driven hello\r\n";
volatile unsigned char next;
volatile __bit done;

void serial_isr(void) __interrupt(4) {
  if (TI) {
    TI = 0;
    if (text[next])
      SBUF = text[next++];
    else
      done = 1;
  }
}

void main(void) {
  SCON = 0x40; /* mode 1 */
  TMOD = 0x20;
  TH1 = 0xF4;
  TL1 = 0xF4;
  TR1 = 1;
  ES = 1;
  EA = 1;
  SBUF = text[next++];
  while (!done) ;
  ES = 0;
  TR1 = 0;
  __asm__("ljmp 0xfff0");
}
