/* Counter: adds the numbers 0..9 into `total`, toggling P1.0 after every step. */
#include "util.h"

int total;
unsigned char steps;

void main(void) {
  int i;
  total = 0;
  steps = 0;
  for (i = 0; i < 10; i++) {
    total = add(total, i);
    steps = count_step(steps);
    toggle_led();
  }
  while (1) {
  }
}
