/* Receiving: echoes four received bytes in upper case, polling RI (mode 1, timer-1 baud rate),
   and keeps them in RAM. */
#include <8052.h>

__data unsigned char received[4];

void main(void) {
  unsigned char i, c;
  SCON = 0x50;
  TMOD = 0x20;
  TH1 = 0xFD;
  TL1 = 0xFD;
  TR1 = 1;
  for (i = 0; i < 4; i++) {
    while (!RI) ;
    RI = 0;
    c = SBUF;
    received[i] = c;
    SBUF = c >= 'a' && c <= 'z' ? c - 32 : c;
    while (!TI) ;
    TI = 0;
  }
  TR1 = 0;
  SCON = 0x00; /* the port off again (RB8 holds the last stop bit until then) */
  __asm__("ljmp 0xfff0");
}
