/* Recursive calls through the stack, BCD arithmetic with DA A, bit variables and a switch. */
#include <stdint.h>

__data uint16_t fib_result;
__data uint8_t bcd_x, bcd_y, bcd_carry, dispatch_sum;
__bit flag_a, flag_b;

uint16_t fib(uint8_t n) __reentrant { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* bcd_x <- bcd_x + bcd_y in BCD; carries out of the top digit are counted in bcd_carry. */
void bcd_add(void) {
  __asm
    mov a, _bcd_x
    add a, _bcd_y
    da a
    mov _bcd_x, a
    clr a
    rlc a
    add a, _bcd_carry
    mov _bcd_carry, a
  __endasm;
}

uint8_t dispatch(uint8_t k) {
  switch (k & 7) {
    case 0: return 3;
    case 1: return 14;
    case 2: return 15;
    case 3: return 92;
    case 4: return 65;
    case 5: return 35;
    case 6: return 89;
    default: return 79;
  }
}

void main(void) {
  uint8_t i;
  fib_result = fib(12);
  bcd_x = 0;
  bcd_carry = 0;
  for (i = 0; i < 25; ++i) {
    bcd_y = 0x19 + (i & 7);
    bcd_add();
  }
  dispatch_sum = 0;
  for (i = 0; i < 40; ++i) {
    dispatch_sum += dispatch(i * 3);
    flag_a = dispatch_sum & 1;
    flag_b = flag_a ^ (i & 1);
  }
  __asm__("ljmp 0xfff0");
}
