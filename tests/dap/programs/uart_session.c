/* A program to debug through the adapter: two calls that leave values to look at, then a
   greeting and a block of text sent through the UART (mode 1, timer-1 baud rate) as fast as it
   goes, then three received bytes echoed in upper case. The receiver is switched on only for
   them: bytes waiting on the line before would overrun while the program prints. */
#include <8052.h>

unsigned int base = 7;
unsigned int total;

/* No loop here: sdcc then describes the locals in the .cdb. */
unsigned int scaled(unsigned char factor, unsigned int *p) {
  unsigned int product = factor * *p;
  if (product > 100)
    product = 100;
  return product + factor;
}

void put(char c) {
  SBUF = c;
  while (!TI)
    ;
  TI = 0;
}

void put_text(const char *text) {
  while (*text)
    put(*text++);
}

void main(void) {
  unsigned char k, c;
  total = scaled(4, &base);
  total += scaled(2, &base);
  SCON = 0x40;
  TMOD = 0x20;
  TH1 = 0xFD;
  TL1 = 0xFD;
  TR1 = 1;
  put_text("hello\r\n");
  for (k = 0; k < 16; k++)
    put_text("0123456789abcdef\r\n");
  REN = 1;
  for (k = 0; k < 3; k++) {
    while (!RI)
      ;
    RI = 0;
    c = SBUF;
    put(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  for (;;)
    ;
}
