/* 32-bit multiply, divide and modulo, signed and unsigned, and single-precision floats: the
   compiler's library routines lean on MUL, DIV, SUBB, RLC and the carry. */
#include <stdint.h>

__xdata int32_t results[16];
__xdata float floats[4];

void main(void) {
  uint32_t a = 3000000019ul, b = 65537ul;
  int32_t s = -123456789l, t = 1000l;
  float x = 3.25f, y = -0.125f;
  uint8_t i;
  for (i = 0; i < 4; ++i) {
    results[i * 4 + 0] = (int32_t)(a * b);
    results[i * 4 + 1] = (int32_t)(a / (b + i));
    results[i * 4 + 2] = s / t;
    results[i * 4 + 3] = s % (t + 7 * i);
    a = a * 69069ul + 1;
    s = -s / 3 + i;
    floats[i] = x * y + (float)s / 1000.0f;
    x = x * 1.5f - y;
  }
  __asm__("ljmp 0xfff0");
}
