/* CRC-16/CCITT of a text in code memory, bit by bit and through a table built in XDATA. */
#include <stdint.h>

__code const char text[] = "The quick brown fox jumps over the lazy dog 0123456789";
__xdata uint16_t table[256];
__idata uint16_t crc_bitwise, crc_table;

void main(void) {
  uint16_t n, crc;
  uint8_t bit;
  const __code char* p;
  for (n = 0; n < 256; ++n) {
    crc = n << 8;
    for (bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[n] = crc;
  }
  crc = 0xFFFF;
  for (p = text; *p; ++p) {
    crc ^= (uint16_t)(uint8_t)*p << 8;
    for (bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
  }
  crc_bitwise = crc;
  crc = 0xFFFF;
  for (p = text; *p; ++p) crc = (crc << 8) ^ table[(uint8_t)(crc >> 8) ^ (uint8_t)*p];
  crc_table = crc;
  __asm__("ljmp 0xfff0");
}
