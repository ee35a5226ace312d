; blink: toggles P1.0 ten times with a software delay between the changes, logs each new P1
; value in XDATA from 0000h on, and ends in the idle loop at 0100h.
        .area   CODE (ABS)
        .org    0x0000
start:  mov     sp,#0x30          ; stack above the register banks and bit area
        mov     dptr,#0x0000      ; log pointer in XDATA
        mov     r7,#10            ; number of toggles
blink:  cpl     p1.0              ; the LED
        mov     a,p1
        movx    @dptr,a           ; log the port value
        inc     dptr
        acall   delay
        djnz    r7,blink
        ljmp    done

; About 1000 instructions: R6 outer passes of R5 inner passes.
delay:  mov     r6,#20
delay1: mov     r5,#50
delay2: djnz    r5,delay2
        djnz    r6,delay1
        ret

        .org    0x0100
done:   sjmp    done              ; the program's end: run with --until 0100
