; Decompressor in front of a program packed by the DIET and LZEXE stand-ins.
; Loaded at L = PSP + 10h with CS = L, IP = 0. It moves itself and the packed data up by
; p_dest paragraphs, unpacks the image (and its relocation table after it) to L, adds L to
; every relocated word and starts the program with its own SS:SP and CS:IP, DS = ES = PSP
; and the AX DOS gave. The packer fills in the parameters below.
;
; Packed data: a flag byte for every eight items, lowest bit first; a set bit is a literal
; byte, a clear bit a match of two bytes b0 b1: distance = b0 | (b1 & F0h) << 4 (1..4095),
; length = (b1 & 0Fh) + 3. Distance 0 ends the data.

bits 16
org 0

start:
    jmp short main
    nop
sig:     db 'KFXP'
p_ip:    dw 0
p_cs:    dw 0
p_ss:    dw 0
p_sp:    dw 0
p_nrel:  dw 0          ; relocation entries after the image
p_paras: dw 0          ; paragraphs of this stub and the packed data
p_dest:  dw 0          ; how far they move up, in paragraphs
p_stub:  dw 0          ; paragraphs of the stub: the packed data follows
p_imglo: dw 0          ; bytes of the image
p_imghi: dw 0
p_flags: dw 0          ; bit 0: a .COM image; the word at SS:SP is 0
psp:     dw 0
saved_ax: dw 0
base:    dw 0
entry:   dd 0

main:
    cld
    mov [cs:psp], es
    mov [cs:saved_ax], ax
    mov [cs:base], cs
    ; move stub and data up, from the top down, 32 KB at a time
    mov dx, [cs:p_paras]
    mov bx, cs
    add bx, dx
    mov ax, cs
    add ax, [cs:p_dest]
    add ax, dx
    std
.move:
    mov cx, dx
    cmp cx, 0x800
    jbe .chunk
    mov cx, 0x800
.chunk:
    sub dx, cx
    sub bx, cx
    sub ax, cx
    mov ds, bx
    mov es, ax
    shl cx, 1
    shl cx, 1
    shl cx, 1
    mov si, cx
    shl si, 1
    sub si, 2
    mov di, si
    rep movsw
    or dx, dx
    jnz .move
    cld
    mov ax, cs
    add ax, [cs:p_dest]
    push ax
    mov ax, moved
    push ax
    retf

moved:
    mov ax, cs
    add ax, [cs:p_stub]
    mov ds, ax
    xor si, si
    mov es, [cs:base]
    xor di, di
    xor dx, dx              ; dh: flag bits left, dl: flag bits
.next:
    cmp si, 0x8000
    jb .si_ok
    mov ax, ds
    add ax, 0x700
    mov ds, ax
    sub si, 0x7000
.si_ok:
    cmp di, 0x8000
    jb .di_ok
    mov ax, es
    add ax, 0x700
    mov es, ax
    sub di, 0x7000
.di_ok:
    dec dh
    jns .have_flag
    lodsb
    mov dl, al
    mov dh, 7
.have_flag:
    shr dl, 1
    jnc .match
    movsb
    jmp .next
.match:
    lodsw
    mov bl, al
    mov bh, ah
    mov cl, 4
    shr bh, cl
    or bx, bx
    jz .unpacked
    mov cl, ah
    and cx, 0x0F
    add cx, 3
    push ds
    push si
    mov si, di
    sub si, bx
    push es
    pop ds
    rep movsb
    pop si
    pop ds
    jmp .next

.unpacked:
    ; relocation table at L + image bytes
    mov ax, [cs:p_imghi]
    mov cl, 12
    shl ax, cl
    mov bx, [cs:p_imglo]
    mov si, bx
    and si, 0x0F
    mov cl, 4
    shr bx, cl
    add ax, bx
    add ax, [cs:base]
    mov ds, ax
    mov cx, [cs:p_nrel]
    mov dx, [cs:base]
    jcxz .relocated
.reloc:
    cmp si, 0x8000
    jb .rsi_ok
    mov ax, ds
    add ax, 0x700
    mov ds, ax
    sub si, 0x7000
.rsi_ok:
    lodsw
    mov di, ax
    lodsw
    add ax, dx
    mov es, ax
    add [es:di], dx
    loop .reloc
.relocated:
    mov ax, [cs:p_cs]
    add ax, dx
    mov [cs:entry+2], ax
    mov ax, [cs:p_ip]
    mov [cs:entry], ax
    mov ax, [cs:p_ss]
    add ax, dx
    cli
    mov ss, ax
    mov sp, [cs:p_sp]
    sti
    test word [cs:p_flags], 1
    jz .start
    mov bx, sp
    mov word [ss:bx], 0
.start:
    mov ax, [cs:psp]
    mov ds, ax
    mov es, ax
    mov ax, [cs:saved_ax]
    jmp far [cs:entry]

    align 16, db 0
