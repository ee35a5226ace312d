/* Sorts pseudo-random words in XDATA and leaves a checksum in internal RAM. */
#include <stdint.h>

__xdata uint16_t values[64];
__data uint16_t checksum;

void main(void) {
  uint16_t seed = 0x1234;
  uint8_t i, j;
  for (i = 0; i < 64; ++i) {
    seed = seed * 25173u + 13849u;
    values[i] = seed;
  }
  for (i = 0; i < 63; ++i)
    for (j = 0; j < 63 - i; ++j)
      if (values[j] > values[j + 1]) {
        uint16_t t = values[j];
        values[j] = values[j + 1];
        values[j + 1] = t;
      }
  checksum = 0;
  for (i = 0; i < 64; ++i) checksum = (checksum << 1 | checksum >> 15) ^ values[i];
  __asm__("ljmp 0xfff0");
}
