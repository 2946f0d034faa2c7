// The calling convention of 64-bit ARM Windows as a DSP callback must keep
// it: a call through this wrapper starts with a known value in each register
// that the callee must preserve (x19 to x28, the low halves of v8 to v15)
// and compares them afterwards, with the platform register x18 (the thread's
// TEB, which a callee must not touch) and the frame pointer x29. The
// wrapper keeps the convention itself: it saves and restores all of them.
#include "preserved_registers.h"

__asm__(R"(
    .text
    .globl callPreservingRegisters
    .p2align 2
callPreservingRegisters:
    sub sp, sp, #176
    stp x19, x20, [sp, #0]
    stp x21, x22, [sp, #16]
    stp x23, x24, [sp, #32]
    stp x25, x26, [sp, #48]
    stp x27, x28, [sp, #64]
    stp x29, x30, [sp, #80]
    stp d8, d9, [sp, #96]
    stp d10, d11, [sp, #112]
    stp d12, d13, [sp, #128]
    stp d14, d15, [sp, #144]
    str x18, [sp, #160]

    // The function in x16, its five arguments moved down to x0-x4, the
    // canaries in the preserved registers.
    mov x16, x0
    mov x0, x1
    mov x1, x2
    mov x2, x3
    mov x3, x4
    mov x4, x5
    adrp x17, preservedCanaries
    add x17, x17, :lo12:preservedCanaries
    ldp x19, x20, [x17, #0]
    ldp x21, x22, [x17, #16]
    ldp x23, x24, [x17, #32]
    ldp x25, x26, [x17, #48]
    ldp x27, x28, [x17, #64]
    ldp d8, d9, [x17, #80]
    ldp d10, d11, [x17, #96]
    ldp d12, d13, [x17, #112]
    ldp d14, d15, [x17, #128]
    blr x16

    // One bit per register that came back changed.
    adrp x17, preservedCanaries
    add x17, x17, :lo12:preservedCanaries
    mov x0, #0
    .set bit, 0
    .irp reg, x19, x20, x21, x22, x23, x24, x25, x26, x27, x28
    ldr x16, [x17, #(8 * bit)]
    cmp \reg, x16
    cset x1, ne
    orr x0, x0, x1, lsl #bit
    .set bit, bit + 1
    .endr
    .irp reg, d8, d9, d10, d11, d12, d13, d14, d15
    ldr x16, [x17, #(8 * bit)]
    fmov x15, \reg
    cmp x15, x16
    cset x1, ne
    orr x0, x0, x1, lsl #bit
    .set bit, bit + 1
    .endr
    ldr x16, [sp, #160]
    cmp x18, x16
    cset x1, ne
    orr x0, x0, x1, lsl #18
    ldr x16, [sp, #80]
    cmp x29, x16
    cset x1, ne
    orr x0, x0, x1, lsl #19

    ldp x19, x20, [sp, #0]
    ldp x21, x22, [sp, #16]
    ldp x23, x24, [sp, #32]
    ldp x25, x26, [sp, #48]
    ldp x27, x28, [sp, #64]
    ldp x29, x30, [sp, #80]
    ldp d8, d9, [sp, #96]
    ldp d10, d11, [sp, #112]
    ldp d12, d13, [sp, #128]
    ldp d14, d15, [sp, #144]
    add sp, sp, #176
    ret

    // Distinct values, none of which a callee would write by chance.
    .section .rdata,"dr"
    .p2align 3
preservedCanaries:
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
    .quad 0xC0DE5A5A00000000 + \n * 0x01010101
    .endr
    .text
)");
