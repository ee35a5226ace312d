/* Timer 2 as the UART's baud-rate generator (RCLK and TCLK): 9600 baud at 11.0592 MHz. */
#include <8052.h>

void main(void) {
  const char* p;
  SCON = 0x50;
  RCAP2H = 0xFF;
  RCAP2L = 0xDC;
  TH2 = 0xFF;
  TL2 = 0xDC;
  T2CON = 0x34;
  for (p = "timer 2 baud\r\n"; *p; p++) {
    SBUF = *p;
    while (!TI) ;
    TI = 0;
  }
  TR2 = 0;
  __asm__("ljmp 0xfff0");
}
