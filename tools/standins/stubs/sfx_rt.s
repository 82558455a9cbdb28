! Start-up and DOS calls of the self-extractor stubs (as86, tiny model: CS = DS = SS = PSP).
! The C code is compiled by bcc: arguments on the stack, result in AX, longs in BX:AX with
! the second operand at [DI]; SI, DI and BP are kept.

.text
.globl _main
.globl __edata
.globl __end
entry start
start:
    cld
    mov di, #__edata         ! clear what the C code has as zeroed data
    mov cx, #__end
    sub cx, di
    xor al, al
    rep
    stosb
    call _main
    mov ah, #$4c
    int $21

.globl _dos_open
_dos_open:                   ! dos_open(name): handle or -1
    mov bx, sp
    mov dx, 2[bx]
    mov ax, #$3d00
    int $21
    jnc open_ok
    mov ax, #-1
open_ok:
    ret

.globl _dos_create
_dos_create:                 ! dos_create(name): handle or -1
    mov bx, sp
    mov dx, 2[bx]
    xor cx, cx
    mov ah, #$3c
    int $21
    jnc create_ok
    mov ax, #-1
create_ok:
    ret

.globl _dos_read
_dos_read:                   ! dos_read(handle, buffer, count): bytes read or -1
    mov bx, sp
    mov dx, 4[bx]
    mov cx, 6[bx]
    mov bx, 2[bx]
    mov ah, #$3f
    int $21
    jnc read_ok
    mov ax, #-1
read_ok:
    ret

.globl _dos_write
_dos_write:                  ! dos_write(handle, buffer, count): bytes written or -1
    mov bx, sp
    mov dx, 4[bx]
    mov cx, 6[bx]
    mov bx, 2[bx]
    mov ah, #$40
    int $21
    jnc write_ok
    mov ax, #-1
write_ok:
    ret

.globl _dos_close
_dos_close:
    mov bx, sp
    mov bx, 2[bx]
    mov ah, #$3e
    int $21
    ret

.globl _dos_seek
_dos_seek:                   ! dos_seek(handle, low, high): 0, or -1 on failure
    mov bx, sp
    mov dx, 4[bx]
    mov cx, 6[bx]
    mov bx, 2[bx]
    mov ax, #$4200
    int $21
    mov ax, #0
    jnc seek_ok
    mov ax, #-1
seek_ok:
    ret

.globl _dos_settime
_dos_settime:                ! dos_settime(handle, time, date)
    mov bx, sp
    mov cx, 4[bx]
    mov dx, 6[bx]
    mov bx, 2[bx]
    mov ax, #$5701
    int $21
    ret

.globl _dos_unlink
_dos_unlink:
    mov bx, sp
    mov dx, 2[bx]
    mov ah, #$41
    int $21
    ret

.globl _dos_mkdir
_dos_mkdir:
    mov bx, sp
    mov dx, 2[bx]
    mov ah, #$39
    int $21
    ret

.globl _env_byte
_env_byte:                   ! env_byte(offset): a byte of the environment block
    push es
    mov bx, sp
    mov bx, 4[bx]
    mov es, [$2c]
    seg es
    mov al, [bx]
    xor ah, ah
    pop es
    ret

! Long arithmetic for the C code: BX:AX op [DI] (shifts: count in DI).
.globl laddl
.globl laddul
laddl:
laddul:
    add ax, [di]
    adc bx, 2[di]
    ret

.globl lsubl
.globl lsubul
lsubl:
lsubul:
    sub ax, [di]
    sbb bx, 2[di]
    ret

.globl landl
.globl landul
landl:
landul:
    and ax, [di]
    and bx, 2[di]
    ret

.globl lorl
.globl lorul
lorl:
lorul:
    or ax, [di]
    or bx, 2[di]
    ret

.globl leorl
.globl leorul
leorl:
leorul:
    xor ax, [di]
    xor bx, 2[di]
    ret

.globl lcmpl
.globl lcmpul
lcmpl:
lcmpul:                      ! flags as for a compare of BX:AX with [DI]; BX is lost
    sub bx, 2[di]
    jne cmp_done
    cmp ax, [di]
    jb cmp_below
    je cmp_done
    inc bx
cmp_done:
    ret
cmp_below:
    dec bx
    ret

.globl ltstl
.globl ltstul
ltstl:
ltstul:
    test bx, bx
    jne tst_done
    test ax, ax
    js tst_sign
tst_done:
    ret
tst_sign:
    inc bx
    ret

.globl lincl
.globl lincul
lincl:
lincul:                      ! the long at [BX] plus one
    add word ptr [bx], #1
    adc word ptr 2[bx], #0
    ret

.globl ldecl
.globl ldecul
ldecl:
ldecul:
    sub word ptr [bx], #1
    sbb word ptr 2[bx], #0
    ret

.globl lslul
.globl lsll
lslul:
lsll:
    mov cx, di
    jcxz sl_done
sl_loop:
    shl ax, #1
    rcl bx, #1
    loop sl_loop
sl_done:
    ret

.globl lsrul
lsrul:
    mov cx, di
    jcxz sr_done
sr_loop:
    shr bx, #1
    rcr ax, #1
    loop sr_loop
sr_done:
    ret

.globl lnegl
.globl lnegul
lnegl:
lnegul:
    neg bx
    neg ax
    sbb bx, #0
    ret

.globl lcoml
.globl lcomul
lcoml:
lcomul:
    not ax
    not bx
    ret

.globl idiv_u
idiv_u:                      ! AX / BX, unsigned
    xor dx, dx
    div bx
    ret

.globl imodu
imodu:                       ! AX % BX, unsigned
    xor dx, dx
    div bx
    mov ax, dx
    ret
