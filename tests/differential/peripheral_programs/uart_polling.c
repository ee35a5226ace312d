/* A UART "hello" in mode 1 at timer-1 baud rates (mode 2 auto-reload), polling TI, first at
   SMOD = 0, then at SMOD = 1; then mode 3 with the ninth bit. */
#include <8052.h>

void put(char c) {
  SBUF = c;
  while (!TI) ;
  TI = 0;
}

void put_text(const char* text) {
  while (*text) put(*text++);
}

void main(void) {
  SCON = 0x50; /* mode 1, receiver on */
  TMOD = 0x20;
  TH1 = 0xFD;
  TL1 = 0xFD;
  TR1 = 1;
  put_text("hello, world\r\n");
  PCON |= 0x80;
  put_text("twice as fast\r\n");
  SCON = 0xD8; /* mode 3, TB8 set, receiver on */
  put_text("nine bits\r\n");
  TR1 = 0;
  __asm__("ljmp 0xfff0");
}
