/* Functions of util.c and led.asm. */
#ifndef UTIL_H
#define UTIL_H

int add(int a, int b);
unsigned char count_step(unsigned char n);
void toggle_led(void);

#endif
