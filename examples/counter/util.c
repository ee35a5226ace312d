/* Arithmetic helpers for the counter. */
#include "util.h"

int add(int a, int b) {
  int sum = a + b;
  return sum;
}

unsigned char count_step(unsigned char n) {
  return n + 1;
}
