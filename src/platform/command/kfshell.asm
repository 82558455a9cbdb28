; KFSHELL.COM: kofracom's shell loop inside DOSBox. One DOSBox serves every DOS program call
; of a batch run: this program waits for a request on the scratch drive, runs the program it
; names with INT 21h EXEC and leaves the result beside it, until it is told to quit.
;
; The scratch drive is the drive this program was started from.
;   REQ   the request, written by kofracom (to REQ.TMP, then renamed): zero-ended fields
;         kind ('R' run, 'Q' quit), drive letter, directory, program, command tail,
;         standard input file (empty: the console), standard output file, standard error
;         file, keys ('K': what the DOS window types arrives in KEYS), then the environment
;         as "NAME=value" strings, ended by an empty one.
;   KEYS  the keys typed while the program runs, appended by kofracom (an extended key as 0
;         and its scan code, as DOS gives it): a program reading the
;         console through DOS (functions 01h, 06h, 07h, 08h, 0Ah, 0Bh, 0Ch, 3Fh on CON) or
;         the BIOS keyboard (INT 16h) gets them; before it waits for one, its output so far
;         is committed, so that the question stands in the window.
;   DONE  the answer, written to DONE.TMP and renamed: 'X' and the exit code in decimal,
;         'D' when the directory is missing, 'E' and the DOS error when EXEC failed.
; While it waits the timer runs at 200 Hz and the CPU halts between ticks, so the emulator
; stays idle and a request is seen within 5 ms; the BIOS clock still gets 18.2 ticks a
; second. The timer is put back before a program runs.
bits 16
org 0x100

REQ_SIZE  equ 4096
ENV_SIZE  equ 4096

start:
    mov sp, stack_top
    ; keep only what this program needs; the rest is for the programs it runs
    mov bx, (end_of_image - $$ + 0x100 + 15) / 16
    mov ah, 0x4A
    int 0x21
    ; the scratch drive's letter, for the names of REQ and DONE
    mov ah, 0x19
    int 0x21
    add al, 'A'
    mov [name_req], al
    mov [name_done], al
    mov [name_tmp], al
    mov [name_keys], al
    ; environment buffer: the first paragraph boundary inside env_area
    mov ax, env_area + 15
    mov cl, 4
    shr ax, cl
    mov bx, cs
    add ax, bx
    mov [env_seg], ax

main_loop:
    call wait_request
    mov si, request
    lodsb
    inc si                      ; its zero
    cmp al, 'Q'
    je quit
    call run_request
    jmp main_loop

quit:
    mov ax, 0x4C00
    int 0x21

; Waits until REQ can be opened, reads it into `request` and deletes it.
wait_request:
    call fast_timer
.try:
    mov ax, 0x3D00
    mov dx, name_req
    int 0x21
    jnc .open
    sti
    hlt
    jmp .try
.open:
    mov bx, ax
    mov ah, 0x3F
    mov cx, REQ_SIZE - 1
    mov dx, request
    int 0x21
    jnc .read
    xor ax, ax
.read:
    mov di, request
    add di, ax
    mov byte [di], 0
    mov ah, 0x3E
    int 0x21
    mov ah, 0x41
    mov dx, name_req
    int 0x21
    call slow_timer
    ret

; The timer at 200 Hz with a handler that passes every 11th tick on to the BIOS.
fast_timer:
    cmp byte [timer_fast], 1
    je .done
    mov ax, 0x3508
    int 0x21
    mov [old_int8], bx
    mov [old_int8 + 2], es
    push cs
    pop es
    mov ax, 0x2508
    mov dx, timer_tick
    int 0x21
    cli
    mov al, 0x36
    out 0x43, al
    mov ax, 5966
    out 0x40, al
    mov al, ah
    out 0x40, al
    sti
    mov byte [timer_fast], 1
.done:
    ret

slow_timer:
    cmp byte [timer_fast], 0
    je .done
    cli
    mov al, 0x36
    out 0x43, al
    xor al, al
    out 0x40, al
    out 0x40, al
    sti
    push ds
    mov ax, 0x2508
    lds dx, [old_int8]
    int 0x21
    pop ds
    mov byte [timer_fast], 0
.done:
    ret

timer_tick:
    push ax
    inc byte [cs:tick_count]
    cmp byte [cs:tick_count], 11
    jb .own
    mov byte [cs:tick_count], 0
    pop ax
    jmp far [cs:old_int8]
.own:
    mov al, 0x20
    out 0x20, al
    pop ax
    iret

; SI: after the kind. Runs the request and writes DONE.
run_request:
    lodsb                       ; drive letter
    mov dl, al
    and dl, 0xDF
    sub dl, 'A'
    mov ah, 0x0E
    int 0x21
    inc si                      ; its zero
    mov [f_dir], si
    call skip_field
    mov [f_prog], si
    call skip_field
    mov [f_tail], si
    call skip_field
    mov [f_in], si
    call skip_field
    mov [f_out], si
    call skip_field
    mov [f_err], si
    call skip_field
    mov al, [si]
    mov [keys_on], al           ; 'K' or 0
    call skip_field
    mov [f_env], si
    mov word [keys_pos], 0
    mov word [keys_pos + 2], 0
    mov byte [line_left], 0

    ; the directory
    mov dx, [f_dir]
    mov ah, 0x3B
    int 0x21
    jnc .dir_ok
    mov byte [answer], 'D'
    mov word [answer_len], 1
    jmp .answer
.dir_ok:

    ; the command tail: length, bytes, CR
    mov si, [f_tail]
    mov di, tail + 1
    xor cx, cx
.tail:
    lodsb
    or al, al
    jz .tail_done
    cmp cx, 126
    jae .tail
    stosb
    inc cx
    jmp .tail
.tail_done:
    mov byte [di], 13
    mov [tail], cl

    ; the environment, into its own paragraphs
    push es
    mov es, [env_seg]
    xor di, di
    mov si, [f_env]
.env:
    cmp byte [si], 0
    je .env_done
.env_copy:
    lodsb
    cmp di, ENV_SIZE - 16
    jae .env_skip
    stosb
.env_skip:
    or al, al
    jnz .env_copy
    jmp .env
.env_done:
    xor al, al
    stosb
    stosb
    pop es

    ; the standard handles: saved, then pointed at the request's files
    mov bx, 0
    call save_handle
    mov [saved0], ax
    mov bx, 1
    call save_handle
    mov [saved1], ax
    mov bx, 2
    call save_handle
    mov [saved2], ax
    mov si, [f_in]
    cmp byte [si], 0
    je .no_in
    mov dx, si
    mov ax, 0x3D00
    int 0x21
    jc .no_in
    mov bx, ax
    mov cx, 0
    call force_handle
.no_in:
    mov dx, [f_out]
    call create_onto
    mov cx, 1
    call force_handle
    mov dx, [f_err]
    call create_onto
    mov cx, 2
    call force_handle

    ; EXEC
    mov ax, [env_seg]
    mov [pb_env], ax
    mov word [pb_tail], tail
    mov [pb_tail + 2], cs
    mov word [pb_fcb1], fcb
    mov [pb_fcb1 + 2], cs
    mov word [pb_fcb2], fcb
    mov [pb_fcb2 + 2], cs
    mov [save_sp], sp
    mov [save_ss], ss
    ; the program's DOS calls pass our watch on names DOSBox cannot take
    mov ax, 0x3521
    int 0x21
    mov [old_int21], bx
    mov [old_int21 + 2], es
    mov ax, 0x2521
    mov dx, int21_hook
    int 0x21
    mov ax, 0x3516
    int 0x21
    mov [old_int16], bx
    mov [old_int16 + 2], es
    cmp byte [keys_on], 'K'
    jne .no_keys
    mov ax, 0x2516
    mov dx, int16_hook
    int 0x21
.no_keys:
    push cs
    pop es
    mov dx, [f_prog]
    mov bx, param_block
    mov ax, 0x4B00
    int 0x21
    cli
    mov ss, [cs:save_ss]
    mov sp, [cs:save_sp]
    sti
    push cs
    pop ds
    push cs
    pop es
    pushf
    push ax
    push dx
    push ds
    mov ax, 0x2521
    lds dx, [old_int21]
    int 0x21
    pop ds
    push ds
    mov ax, 0x2516
    lds dx, [old_int16]
    int 0x21
    pop ds
    pop dx
    pop ax
    popf
    jnc .ran
    mov byte [answer], 'E'
    jmp .number
.ran:
    mov ah, 0x4D
    int 0x21
    xor ah, ah
    mov byte [answer], 'X'
.number:
    ; AX in decimal after the letter
    mov di, answer + 1
    mov bx, 10
    xor cx, cx
.digits:
    xor dx, dx
    div bx
    push dx
    inc cx
    or ax, ax
    jnz .digits
.put:
    pop ax
    add al, '0'
    stosb
    loop .put
    sub di, answer
    mov [answer_len], di

    ; the handles back; the files close with them
    mov bx, [saved0]
    mov cx, 0
    call force_handle
    mov bx, [saved1]
    mov cx, 1
    call force_handle
    mov bx, [saved2]
    mov cx, 2
    call force_handle

.answer:
    mov ah, 0x3C
    xor cx, cx
    mov dx, name_tmp
    int 0x21
    jc .done
    mov bx, ax
    mov ah, 0x40
    mov cx, [answer_len]
    mov dx, answer
    int 0x21
    mov ah, 0x3E
    int 0x21
    push cs
    pop es
    mov ah, 0x56
    mov dx, name_tmp
    mov di, name_done
    int 0x21
.done:
    ret

; SI: a zero-ended field; on to the next one.
skip_field:
    lodsb
    or al, al
    jnz skip_field
    ret

; BX: a handle. AX: a copy of it (0xFFFF when none).
save_handle:
    mov ah, 0x45
    int 0x21
    jnc .ok
    mov ax, 0xFFFF
.ok:
    ret

; DX: a file name. BX: a new handle on it, created empty (0xFFFF when that failed).
create_onto:
    mov ah, 0x3C
    xor cx, cx
    int 0x21
    mov bx, ax
    jnc .ok
    mov bx, 0xFFFF
.ok:
    ret

; BX: a handle (0xFFFF: none), CX: the standard handle it takes the place of; the handle
; itself is closed.
force_handle:
    cmp bx, 0xFFFF
    je .none
    mov ah, 0x46
    int 0x21
    mov ah, 0x3E
    int 0x21
.none:
    ret

; DOSBox 0.74 takes no byte above 0x7F in a file name but these few: a name with an umlaut
; or a ß fails with "path not found". The watch marks such a name in the program's standard
; output where it happens, for kofracom to name it: 00 FF "KF" kind FF, the name, 00 (kind
; N: the program named it; S: a search found it, and it is passed over, so that a program
; walking a directory goes on with the next entry).
int21_hook:
    cmp byte [cs:keys_on], 'K'
    jne .not_console
    cmp ah, 0x0C
    ja .read_handle
    push bx
    mov bx, console_functions
.console_scan:
    cmp byte [cs:bx], 0
    je .console_none
    cmp ah, [cs:bx]
    je .console_found
    inc bx
    jmp .console_scan
.console_none:
    pop bx
    jmp .not_console
.console_found:
    pop bx
    call stdin_is_console
    jnc .not_console
    jmp console_input
.read_handle:
    cmp ah, 0x3F
    jne .not_console
    or bx, bx
    jnz .not_console
    call stdin_is_console
    jnc .not_console
    jmp console_read
.not_console:
    cmp ah, 0x4E
    je .find
    cmp ah, 0x4F
    je .find
    cmp ah, 0x6C
    je .name_si
    push bx
    mov bx, name_functions
.scan:
    cmp byte [cs:bx], 0
    je .other
    cmp ah, [cs:bx]
    je .name_dx
    inc bx
    jmp .scan
.other:
    pop bx
    jmp far [cs:old_int21]
.name_dx:
    pop bx
    push si
    mov si, dx
    call check_name
    pop si
    jmp far [cs:old_int21]
.name_si:
    call check_name
    jmp far [cs:old_int21]
.find:
    pushf
    call far [cs:old_int21]
    jc .found
    push ax
    push bx
    push si
    push ds
    push es
    mov ah, 0x2F
    pushf
    call far [cs:old_int21]
    push es
    pop ds
    lea si, [bx + 0x1E]
    call is_refused
    jnc .keep
    mov al, 'S'
    call write_marker
    pop es
    pop ds
    pop si
    pop bx
    pop ax
    mov ah, 0x4F
    jmp .find
.keep:
    pop es
    pop ds
    pop si
    pop bx
    pop ax
    clc
.found:
    retf 2

; DS:SI: a name. Marks it when DOSBox cannot take it.
check_name:
    call is_refused
    jnc .done
    push ax
    mov al, 'N'
    call write_marker
    pop ax
.done:
    ret

; DS:SI: a zero-ended name. CF when it holds a byte DOSBox refuses.
is_refused:
    push ax
    push si
.next:
    lodsb
    or al, al
    jz .fine
    cmp al, 0x80
    jb .next
    cmp al, 0xA0
    je .next
    cmp al, 0xBD
    je .next
    cmp al, 0xE5
    je .next
    cmp al, 0xF6
    je .next
    cmp al, 0xFF
    je .next
    pop si
    pop ax
    stc
    ret
.fine:
    pop si
    pop ax
    clc
    ret

; AL: the kind, DS:SI: the name. Writes the mark to standard output.
write_marker:
    push ax
    push bx
    push cx
    push dx
    push di
    push ds
    mov [cs:marker_kind], al
    mov bx, 1
    xor cx, cx
.length:
    mov di, si
    add di, cx
    cmp byte [di], 0
    je .have
    inc cx
    cmp cx, 127
    jb .length
.have:
    push cx
    push ds
    push cs
    pop ds
    mov ah, 0x40
    mov cx, 6
    mov dx, marker_head
    pushf
    call far [cs:old_int21]
    pop ds
    pop cx
    mov ah, 0x40
    mov dx, si
    pushf
    call far [cs:old_int21]
    push cs
    pop ds
    mov ah, 0x40
    mov cx, 1
    mov dx, marker_end
    pushf
    call far [cs:old_int21]
    pop ds
    pop di
    pop dx
    pop cx
    pop bx
    pop ax
    ret

; CF when handle 0 is the console (a device that is standard input).
stdin_is_console:
    push ax
    push bx
    push dx
    mov ax, 0x4400
    xor bx, bx
    pushf
    call far [cs:old_int21]
    jc .no
    and dl, 0x81
    cmp dl, 0x81
    jne .no
    pop dx
    pop bx
    pop ax
    stc
    ret
.no:
    pop dx
    pop bx
    pop ax
    clc
    ret

; The console functions of DOS, served from KEYS.
console_input:
    cmp ah, 0x0C
    jne .not_flush
    ; flush (nothing is held back), then the function in AL when it reads the console
    cmp al, 0x01
    je .then
    cmp al, 0x06
    je .then
    cmp al, 0x07
    je .then
    cmp al, 0x08
    je .then
    cmp al, 0x0A
    je .then
    iret
.then:
    mov ah, al
    jmp console_input
.not_flush:
    cmp ah, 0x01
    je .read_echo
    cmp ah, 0x07
    je .read
    cmp ah, 0x08
    je .read
    cmp ah, 0x06
    je .direct
    cmp ah, 0x0B
    je .status
    cmp ah, 0x0A
    je .buffered
    jmp far [cs:old_int21]
.read_echo:
    call take_key
    call echo_key
    iret
.read:
    call take_key
    iret
.direct:
    cmp dl, 0xFF
    je .direct_in
    jmp far [cs:old_int21]
.direct_in:
    call try_key
    jc .none
    push bp
    mov bp, sp
    and word [bp + 6], 0xFFBF   ; ZF clear: a key
    pop bp
    iret
.none:
    call commit_output
    mov al, 0
    push bp
    mov bp, sp
    or word [bp + 6], 0x0040    ; ZF set: none
    pop bp
    iret
.status:
    call peek_key
    mov al, 0xFF
    jnc .status_done
    call commit_output
    mov al, 0
.status_done:
    iret
.buffered:
.buffered_entry:
    ; DS:DX: maximum, count, characters; a line up to CR, echoed, with backspace
    push bx
    push cx
    push di
    mov di, dx
    xor cx, cx
    mov cl, [di]
    or cl, cl
    jz .buffered_done
    xor bx, bx                  ; characters so far
.next_key:
    call take_key
    cmp al, 13
    je .end_line
    cmp al, 8
    je .back
    inc bx
    cmp bx, cx
    jb .store
    dec bx                      ; full: only CR is taken
    jmp .next_key
.store:
    mov [di + bx + 1], al
    call echo_key
    jmp .next_key
.back:
    or bx, bx
    jz .next_key
    dec bx
    call echo_key
    jmp .next_key
.end_line:
    mov [di + bx + 2], al
    mov [di + 1], bl
    call echo_key
.buffered_done:
    pop di
    pop cx
    pop bx
    iret

; Handle 0 on the console: a line as DOS reads it there, CR LF at its end, given out in
; pieces of CX bytes.
console_read:
    push bx
    push cx
    push si
    push di
    push es
    cmp byte [cs:line_left], 0
    jne .give
    push ds
    push dx
    push cs
    pop ds
    mov byte [line_buffer], 126
    mov dx, line_buffer
    mov ah, 0x0A
    pushf
    push cs
    call console_input.buffered_entry
    mov al, 10
    call echo_key
    xor bx, bx
    mov bl, [line_buffer + 1]
    mov byte [line_buffer + 2 + bx], 13
    mov byte [line_buffer + 3 + bx], 10
    add bl, 2
    mov [line_left], bl
    mov word [line_at], line_buffer + 2
    pop dx
    pop ds
.give:
    ; CX bytes at most to DS:DX
    xor ax, ax
    mov al, [cs:line_left]
    cmp cx, ax
    jae .count
    mov ax, cx
.count:
    mov cx, ax
    push ds
    pop es
    mov di, dx
    mov si, [cs:line_at]
    push cx
.copy:
    jcxz .copied
    mov bl, [cs:si]
    mov [es:di], bl
    inc si
    inc di
    dec cx
    jmp .copy
.copied:
    pop cx
    mov [cs:line_at], si
    sub [cs:line_left], cl
    mov ax, cx
    pop es
    pop di
    pop si
    pop cx
    pop bx
    clc
    retf 2

; The BIOS keyboard, served from KEYS.
int16_hook:
    cmp ah, 0x00
    je .read
    cmp ah, 0x10
    je .read
    cmp ah, 0x01
    je .peek
    cmp ah, 0x11
    je .peek
    jmp far [cs:old_int16]
.read:
    call take_key
    xor ah, ah
    or al, al
    jnz .key
    call take_key               ; an extended key: 0, then its scan code
    mov ah, al
    xor al, al
.key:
    iret
.peek:
    call peek_key
    jc .empty
    xor ah, ah
    push bp
    mov bp, sp
    and word [bp + 6], 0xFFBF
    pop bp
    iret
.empty:
    call commit_output
    push bp
    mov bp, sp
    or word [bp + 6], 0x0040
    pop bp
    iret

; AL: a key, written to standard output as DOS echoes it.
echo_key:
    push ax
    push bx
    push cx
    push dx
    push ds
    mov [cs:key_byte], al
    push cs
    pop ds
    mov ah, 0x40
    mov bx, 1
    mov cx, 1
    mov dx, key_byte
    pushf
    call far [cs:old_int21]
    pop ds
    pop dx
    pop cx
    pop bx
    pop ax
    ret

; Waits for the next key of KEYS: AL. The output so far is committed while it waits.
take_key:
    call try_key
    jnc .got
    call commit_output
    sti
    hlt
    jmp take_key
.got:
    ret

; CF clear and AL: the next key, taken; CF: none yet.
try_key:
    call peek_key
    jc .none
    add word [cs:keys_pos], 1
    adc word [cs:keys_pos + 2], 0
    clc
.none:
    ret

; CF clear and AL: the next key, left where it is; CF: none yet.
peek_key:
    push bx
    push cx
    push dx
    push ds
    push ax
    push cs
    pop ds
    mov ax, 0x3D00
    mov dx, name_keys
    pushf
    call far [cs:old_int21]
    jc .missing
    mov bx, ax
    mov ax, 0x4200
    mov cx, [keys_pos + 2]
    mov dx, [keys_pos]
    pushf
    call far [cs:old_int21]
    mov ah, 0x3F
    mov cx, 1
    mov dx, key_byte
    pushf
    call far [cs:old_int21]
    mov cx, ax
    jnc .read
    xor cx, cx
.read:
    mov ah, 0x3E
    pushf
    call far [cs:old_int21]
    cmp cx, 1
    jne .missing
    pop ax
    mov al, [key_byte]
    pop ds
    pop dx
    pop cx
    pop bx
    clc
    ret
.missing:
    pop ax
    pop ds
    pop dx
    pop cx
    pop bx
    stc
    ret

; Commits standard output and standard error, so that kofracom sees what they hold. DOSBox
; 0.74 commits nothing on function 68h; a seek by nothing from where the file stands does.
commit_output:
    push ax
    push bx
    push cx
    push dx
    mov bx, 1
.handle:
    mov ax, 0x4201
    xor cx, cx
    xor dx, dx
    pushf
    call far [cs:old_int21]
    inc bx
    cmp bx, 2
    jbe .handle
    pop dx
    pop cx
    pop bx
    pop ax
    ret

; The DOS functions that read the console.
console_functions: db 0x01, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0
name_keys:  db 'Y:\KEYS', 0
keys_on:    db 0
key_byte:   db 0
keys_pos:   dd 0
old_int16:  dd 0
line_left:  db 0
line_at:    dw 0
line_buffer: times 130 db 0

; The DOS functions that take a name at DS:DX.
name_functions: db 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x41, 0x43, 0x56, 0x5A, 0x5B, 0
marker_head: db 0, 0xFF, 'KF'
marker_kind: db 0, 0xFF
marker_end:  db 0
old_int21:  dd 0

timer_fast: db 0
tick_count: db 0
old_int8:   dd 0
env_seg:    dw 0
save_sp:    dw 0
save_ss:    dw 0
saved0:     dw 0
saved1:     dw 0
saved2:     dw 0
f_dir:      dw 0
f_prog:     dw 0
f_tail:     dw 0
f_in:       dw 0
f_out:      dw 0
f_err:      dw 0
f_env:      dw 0
answer_len: dw 0
name_req:   db 'Y:\REQ', 0
name_done:  db 'Y:\DONE', 0
name_tmp:   db 'Y:\DONE.TMP', 0
param_block:
pb_env:     dw 0
pb_tail:    dd 0
pb_fcb1:    dd 0
pb_fcb2:    dd 0
fcb:        times 37 db 0
answer:     times 8 db 0
tail:       times 128 db 0

; The buffers lie behind the file's bytes, in the memory the program keeps.
image_end:
request     equ image_end
env_area    equ request + REQ_SIZE
stack_top   equ env_area + ENV_SIZE + 16 + 1024
end_of_image equ stack_top
