/* Self-extractor stub of the stand-ins: a DOS program (bcc, tiny model) that finds the
   archive behind its own load image and extracts the members into the current directory
   with their names, dates and bytes, checking each one's CRC. Built once per format:
   SFX_ZIP (stored, deflate), SFX_LZH (-lh0-, -lh4- to -lh6-), SFX_ARJ (methods 0 to 4), SFX_SQZ (the
   SQZ stand-in's own records: stored, zlib). Ends with 1 when a member was damaged or
   could not be written, 2 when the archive itself is. */

typedef unsigned char uch;
typedef unsigned int uint;
typedef unsigned long ulg;

int dos_open(char *name);
int dos_create(char *name);
int dos_read(int h, char *buf, uint n);
int dos_write(int h, char *buf, uint n);
void dos_close(int h);
int dos_seek(int h, uint low, uint high);
void dos_settime(int h, uint time, uint date);
void dos_unlink(char *name);
void dos_mkdir(char *name);
int env_byte(uint at);

/* Must be a power of two, because copy wraps positions with WSIZE - 1. It also covers deflate's
   greatest distance, 24577 + 8191 = 32768. */
#define WSIZE 32768u

static uch win[WSIZE];
/* Next free place in win, below WSIZE between calls. The window is the output buffer too, so
   out_size + wpos is the number of bytes the member has given so far; the decoders check distances
   against that sum. */
static uint wpos;
static uch inbuf[2048];
static uint inpos, inlen;
static int arc = -1;
static ulg in_left;      /* bytes of the member's packed data still to read */
static int in_over;      /* read past them */
/* -1 when no file is open. Between two calls of extract it stays open only for an ARJ member that
   goes on in the next volume. */
static int out_h = -1;
static int out_bad;      /* a write failed */
static ulg out_size;     /* bytes written of the member */
/* The 32-bit CRC is kept in two 16-bit halves, as are its tables; the LZH build needs crc_lo alone
   for its CRC-16. */
static uint crc_lo, crc_hi;
static uint crc32_lo[256], crc32_hi[256];
#ifdef SFX_LZH
static uint crc16_tab[256];
#endif
static int errors;
static int streamed;     /* ZIP: CRC and sizes follow the data too */
static int unknown;      /* ZIP: and only there */
static char *why;        /* why a member of method -1 is skipped */
static int goes_on;      /* ARJ: the member goes on in the next volume: the file stays open */
static int goes_on_from; /* ARJ: the member began in the volume before: the open file grows */
static char self[128];   /* this program's path */
static char name[260];
static uch h[64];        /* header fields */

static void say(s) char *s;
{
    uint n;
    for (n = 0; s[n]; n++)
        ;
    dos_write(1, s, n);
}

static ulg tens[10] = {1000000000L, 100000000L, 10000000L, 1000000L, 100000L, 10000L,
                       1000L, 100L, 10L, 1L};

/* Finds each digit by subtracting its power of ten, without dividing a long. For 305 the leading
   zeros are dropped because n is still 0, the middle 0 is kept because n is 1 by then, and i == 9
   makes a value of 0 print one digit. */
static void say_num(v) ulg v;
{
    char b[12];
    int i, n, d;
    n = 0;
    for (i = 0; i < 10; i++) {
        d = 0;
        while (v >= tens[i]) {
            v -= tens[i];
            d++;
        }
        if (d || n || i == 9)
            b[n++] = (char)('0' + d);
    }
    b[n] = 0;
    say(b);
}

static void crc_init()
{
    uint i, k, lo, hi;
    for (i = 0; i < 256; i++) {
        lo = i;
        hi = 0;
        for (k = 0; k < 8; k++) {
            /* The bit that falls out is tested before the shift. Bit 0 of hi becomes bit 15 of lo,
               so both halves move as one 32-bit value; 0xEDB8 and 0x8320 are the halves of the
               CRC-32 polynomial 0xEDB88320. */
            if (lo & 1) {
                lo = (lo >> 1) | (hi << 15);
                hi = hi >> 1;
                lo ^= 0x8320;
                hi ^= 0xEDB8;
            } else {
                lo = (lo >> 1) | (hi << 15);
                hi = hi >> 1;
            }
        }
        crc32_lo[i] = lo;
        crc32_hi[i] = hi;
#ifdef SFX_LZH
        /* The same reduction for the CRC-16 that LZH members carry, with the reflected polynomial
           0xA001. */
        lo = i;
        for (k = 0; k < 8; k++)
            lo = (lo & 1) ? (lo >> 1) ^ 0xA001 : lo >> 1;
        crc16_tab[i] = lo;
#endif
    }
}

/* The member's bytes: CRC, then the file. */
static void emit(p, n) uch *p; uint n;
{
    uint i, t;
    for (i = 0; i < n; i++) {
#ifdef SFX_LZH
        crc_lo = crc16_tab[(crc_lo ^ p[i]) & 0xFF] ^ (crc_lo >> 8);
#else
        t = (crc_lo ^ p[i]) & 0xFF;
        crc_lo = ((crc_lo >> 8) | (crc_hi << 8)) ^ crc32_lo[t];
        crc_hi = (crc_hi >> 8) ^ crc32_hi[t];
#endif
    }
    /* A short write only sets out_bad, and decoding goes on so that the archive is still read to
       the member's end. A full window is 32768 bytes, negative as a 16-bit int, so the counts are
       compared for equality alone. */
    if (out_h >= 0 && n && dos_write(out_h, (char *)p, n) != (int)n)
        out_bad = 1;
    out_size += n;
}

static void put(c) int c;
{
    win[wpos++] = (uch)c;
    if (wpos == WSIZE) {
        emit(win, WSIZE);
        wpos = 0;
    }
}

static void copy(dist, len) uint dist; uint len;
{
    uint from;
    /* Wraps round the start of the window: with wpos 2 and dist 5 it gives 32765. */
    from = (wpos - dist) & (WSIZE - 1);
    while (len--) {
        /* One byte at a time, since source and target may overlap: after an "a", dist 1 and len 4
           give "aaaa". Emitting the window leaves its bytes in place, so later copies can still
           reach back to them. */
        win[wpos++] = win[from++];
        from &= WSIZE - 1;
        if (wpos == WSIZE) {
            emit(win, WSIZE);
            wpos = 0;
        }
    }
}

/* A byte of the archive, -1 at its end. */
static int gbyte()
{
    int n;
    /* The buffer is refilled only when used up, so the DOS file position is ahead of what has been
       read here. Whoever seeks or changes arc must also set inpos and inlen equal. */
    if (inpos == inlen) {
        n = dos_read(arc, (char *)inbuf, sizeof inbuf);
        if (n <= 0)
            return -1;
        inlen = n;
        inpos = 0;
    }
    return inbuf[inpos++];
}

/* A byte of the member's packed data; 0 past its end. */
static int inb()
{
    int c;
    /* Running dry is recorded in in_over rather than returned, so the bit readers need no error
       path; the decoders must look at in_over before they trust a result. */
    if (in_left == 0) {
        in_over = 1;
        return 0;
    }
    in_left--;
    c = gbyte();
    if (c < 0) {
        in_over = 1;
        return 0;
    }
    return c;
}

static int gread(p, n) uch *p; uint n;
{
    int c;
    while (n--) {
        c = gbyte();
        if (c < 0)
            return 0;
        *p++ = (uch)c;
    }
    return 1;
}

static ulg le(p, n) uch *p; int n;
{
    ulg v;
    v = 0;
    /* Takes the last byte first, so the bytes 50 4B 03 04 become 0x04034B50. */
    while (n--)
        v = (v << 8) | p[n];
    return v;
}

static uint bitbuf;
static int bitcnt;
/* The bit order hdecode reads in: dbit takes a byte's lowest bit first, lbit its highest. inflate
   and unlzh set it before they decode anything. */
static int (*getbit)();

/* Canonical Huffman codes, decoded a bit at a time. */
static int hdecode(count, symbol) uint *count; uint *symbol;
{
    uint code, first, index, len, cnt;
    code = first = index = 0;
    /* At each length, first is the lowest code of that length and index the place of its symbol.
       With lengths A 1, B 2, C 2, the bits 1 0 miss at length 1 (code 1, limit 1), then first is 2
       and index 1, and code 2 gives symbol[1], B. Bits that match no code up to length 16 give -1. */
    for (len = 1; len <= 16; len++) {
        code |= (*getbit)();
        cnt = count[len];
        if (code < first + cnt)
            return symbol[index + (code - first)];
        index += cnt;
        first += cnt;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

static void hbuild(count, symbol, lengths, n) uint *count; uint *symbol; uch *lengths; int n;
{
    uint offs[17];
    int s, len;
    for (len = 0; len <= 16; len++)
        count[len] = 0;
    /* count[0] gathers the unused symbols; hdecode starts at length 1 and never looks at it.
       Lengths must not exceed 16, the last entry of count. */
    for (s = 0; s < n; s++)
        count[lengths[s]]++;
    offs[1] = 0;
    for (len = 1; len < 16; len++)
        offs[len + 1] = offs[len] + count[len];
    /* Going through the symbols in rising order keeps those of one length sorted, as canonical
       codes require. */
    for (s = 0; s < n; s++)
        if (lengths[s])
            symbol[offs[lengths[s]]++] = s;
}

#if defined(SFX_ZIP) || defined(SFX_SQZ)

static int dbit()
{
    int r;
    if (bitcnt == 0) {
        bitbuf = inb();
        bitcnt = 8;
    }
    r = bitbuf & 1;
    bitbuf >>= 1;
    bitcnt--;
    return r;
}

static uint dbits(n) int n;
{
    uint v;
    int i;
    v = 0;
    /* The first bit read is the lowest of the value, the reverse of lbits. */
    for (i = 0; i < n; i++)
        v |= (uint)dbit() << i;
    return v;
}

static uint lencnt[17], lensym[288], distcnt[17], distsym[30];
/* Holds both sets of a dynamic block one after the other, at most 286 + 30 entries. */
static uch lengths[320];
/* Shortest match of each length symbol from 257 on; lext gives the extra bits added to it. Symbol
   266 is entry 9: base 13 and one bit, so 13 or 14. dbase and dext do the same for distances. */
static uint lbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
                         59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static uch lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                       5, 5, 5, 5, 0};
static uint dbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385,
                         513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385,
                         24577};
static uch dext[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                       11, 11, 12, 12, 13, 13};
/* The order in which a dynamic block sends the lengths of its code-length code. */
static uch clorder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

static int codes()
{
    int sym;
    uint len, dist;
    for (;;) {
        sym = hdecode(lencnt, lensym);
        /* Past the end of the data inb gives zeros, which may decode to valid symbols for ever;
           in_over stops that. */
        if (sym < 0 || in_over)
            return 0;
        if (sym < 256) {
            put(sym);
        } else if (sym == 256) {
            return 1;
        } else {
            sym -= 257;
            /* The fixed code also has symbols 286 and 287, for which there is no length. */
            if (sym >= 29)
                return 0;
            len = lbase[sym] + dbits(lext[sym]);
            sym = hdecode(distcnt, distsym);
            if (sym < 0 || sym >= 30)
                return 0;
            dist = dbase[sym] + dbits(dext[sym]);
            /* A match may not reach back before the member's first byte, where the window holds
               leftovers of an earlier member. */
            if ((ulg)dist > out_size + wpos)
                return 0;
            copy(dist, len);
        }
    }
}

static int inflate()
{
    int last, type, i, n, nlen, ndist, ncode, sym, rep;
    uint len, nlen2;
    bitcnt = 0;
    getbit = dbit;
    do {
        last = dbit();
        type = dbits(2);
        if (type == 0) {
            /* A stored block starts at a byte boundary. bitbuf never holds more than one byte, so
               dropping its remaining bits is enough. */
            bitcnt = 0;
            len = inb();
            len |= inb() << 8;
            nlen2 = inb();
            nlen2 |= inb() << 8;
            /* The length is followed by its complement; a mismatch means the stream is damaged. */
            if (len != (~nlen2 & 0xFFFF))
                return 0;
            while (len--)
                put(inb());
        } else if (type == 1) {
            for (i = 0; i < 144; i++)
                lengths[i] = 8;
            for (; i < 256; i++)
                lengths[i] = 9;
            for (; i < 280; i++)
                lengths[i] = 7;
            for (; i < 288; i++)
                lengths[i] = 8;
            hbuild(lencnt, lensym, lengths, 288);
            for (i = 0; i < 30; i++)
                lengths[i] = 5;
            hbuild(distcnt, distsym, lengths, 30);
            if (!codes())
                return 0;
        } else if (type == 2) {
            nlen = dbits(5) + 257;
            ndist = dbits(5) + 1;
            ncode = dbits(4) + 4;
            if (nlen > 286 || ndist > 30)
                return 0;
            /* Lengths that are not sent must be cleared, since the array still holds those of the
               block before. */
            for (i = 0; i < 19; i++)
                lengths[clorder[i]] = i < ncode ? (uch)dbits(3) : 0;
            /* lencnt and lensym serve the code-length code first and are rebuilt for literals once
               all lengths are read. */
            hbuild(lencnt, lensym, lengths, 19);
            n = 0;
            /* Literal and distance lengths form one run, so a repeat may cross from the first set
               into the second. Symbols 0 to 15 are lengths themselves, 16 repeats the previous
               one, 17 and 18 write zeros. */
            while (n < nlen + ndist) {
                sym = hdecode(lencnt, lensym);
                if (sym < 0 || in_over)
                    return 0;
                if (sym < 16) {
                    lengths[n++] = (uch)sym;
                    continue;
                }
                len = 0;
                if (sym == 16) {
                    if (n == 0)
                        return 0;
                    len = lengths[n - 1];
                    rep = 3 + dbits(2);
                } else if (sym == 17) {
                    rep = 3 + dbits(3);
                } else {
                    rep = 11 + dbits(7);
                }
                /* Checked before writing, so a repeat cannot run beyond the two sets. */
                if (n + rep > nlen + ndist)
                    return 0;
                while (rep--)
                    lengths[n++] = (uch)len;
            }
            hbuild(lencnt, lensym, lengths, nlen);
            hbuild(distcnt, distsym, lengths + nlen, ndist);
            if (!codes())
                return 0;
        } else {
            return 0;
        }
    } while (!last && !in_over);
    return !in_over;
}
#endif

#if defined(SFX_LZH) || defined(SFX_ARJ)

static int lbit()
{
    if (bitcnt == 0) {
        bitbuf = inb();
        bitcnt = 8;
    }
    /* Counting down first makes the highest bit come out first: 0xA0 gives 1, 0, 1 and then zeros. */
    bitcnt--;
    return (bitbuf >> bitcnt) & 1;
}

static uint lbits(n) int n;
{
    uint v;
    v = 0;
    while (n--)
        v = (v << 1) | lbit();
    return v;
}

/* 256 literals and 254 match lengths: symbol 256 is length 3 and symbol 509 is length 256. */
#define NC 510
#define NT 19
static uch c_len[NC], pt_len[20];
static uint c_cnt[17], c_sym[NC], pt_cnt[17], pt_sym[20];
/* When 0 or more, the one symbol of a code that takes no bits at all; -1 means the Huffman tables
   are in use. */
static int c_const, pt_const;

static int pt_decode()
{
    /* The pt tables serve twice in a block: for the lengths of the literal code, then for the
       distances. */
    return pt_const >= 0 ? pt_const : hdecode(pt_cnt, pt_sym);
}

static int read_pt_len(nn, nbit, special) int nn; int nbit; int special;
{
    int i, c, n;
    n = lbits(nbit);
    pt_const = -1;
    if (n == 0) {
        pt_const = lbits(nbit);
        return pt_const < nn;
    }
    if (n > nn)
        return 0;
    i = 0;
    while (i < n) {
        c = lbits(3);
        /* 7 is carried on by one bits: 111 1 1 0 is a length of 9. The stop at 16 keeps hbuild's
           count array in range. */
        if (c == 7)
            while (lbit() && c < 16)
                c++;
        pt_len[i++] = (uch)c;
        /* After this many lengths, two bits say how many zero lengths follow. i is at least 1
           here, so a special of -1 switches this off. */
        if (i == special) {
            c = lbits(2);
            while (c-- > 0 && i < nn)
                pt_len[i++] = 0;
        }
    }
    while (i < nn)
        pt_len[i++] = 0;
    hbuild(pt_cnt, pt_sym, pt_len, nn);
    return 1;
}

static int read_c_len()
{
    int i, c, n;
    n = lbits(9);
    c_const = -1;
    if (n == 0) {
        c_const = lbits(9);
        return c_const < NC;
    }
    if (n > NC)
        return 0;
    i = 0;
    while (i < n) {
        c = pt_decode();
        if (c < 0)
            return 0;
        /* Symbols 0 to 2 are runs of unused entries: one, 3 to 18, or 20 to 531, cut off at NC.
           Higher ones are a length plus 2, so symbol 10 means 8 bits. */
        if (c <= 2) {
            if (c == 0)
                c = 1;
            else if (c == 1)
                c = lbits(4) + 3;
            else
                c = lbits(9) + 20;
            while (c-- > 0 && i < NC)
                c_len[i++] = 0;
        } else {
            c_len[i++] = (uch)(c - 2);
        }
    }
    while (i < NC)
        c_len[i++] = 0;
    hbuild(c_cnt, c_sym, c_len, NC);
    return 1;
}

/* -lh5- (np 14, pbit 4) and ARJ's methods 1 to 3 (np 17, pbit 5). */
static int unlzh(size, np, pbit) ulg size; int np; int pbit;
{
    uint blocksize, len, dist;
    int c, p;
    bitcnt = 0;
    getbit = lbit;
    blocksize = 0;
    while (size > 0) {
        if (blocksize == 0) {
            /* The number of symbols until the next set of tables. The order of the three reads
               matters: read_c_len decodes with the table just read, and the last call then
               replaces that table with the one for distances. */
            blocksize = lbits(16);
            if (!read_pt_len(NT, 5, 3) || !read_c_len() || !read_pt_len(np, pbit, -1))
                return 0;
        }
        blocksize--;
        c = c_const >= 0 ? c_const : hdecode(c_cnt, c_sym);
        if (c < 0 || in_over)
            return 0;
        if (c < 256) {
            put(c);
            size--;
            continue;
        }
        len = c - 256 + 3;
        p = pt_decode();
        if (p < 0)
            return 0;
        /* p is the number of bits in the distance, whose top bit is implied: p 4 means 8 plus
           three more bits, so 8 to 15, and 9 to 16 after the step below. */
        dist = p ? (1u << (p - 1)) + lbits(p - 1) : 0;
        dist++;
        /* A match longer than what is left of the member would make size wrap round, so it counts
           as damage. */
        if ((ulg)dist > out_size + wpos || (ulg)len > size)
            return 0;
        copy(dist, len);
        size -= len;
    }
    return !in_over;
}
#endif

#ifdef SFX_ARJ
static uint arj_value(start, stop) int start; int stop;
{
    uint plus, pwr, c;
    int width;
    plus = 0;
    pwr = 1u << start;
    /* Each one bit widens the number and moves its base past the shorter ones. From start 0, the
       bits 1 1 0 give plus 3 and width 2, so the values 3 to 6. At width stop no closing zero bit
       is read. */
    for (width = start; width < stop; width++) {
        if (!lbit())
            break;
        plus += pwr;
        pwr <<= 1;
    }
    c = width ? lbits(width) : 0;
    return c + plus;
}

/* ARJ's method 4. */
static int unarj4(size) ulg size;
{
    uint c, len, dist;
    bitcnt = 0;
    while (size > 0) {
        /* 0 announces a literal byte; 1 and up are match lengths from 3. size shrinks on each
           turn, so the loop ends even when the data has run out and inb gives zeros. */
        c = arj_value(0, 7);
        if (c == 0) {
            put(lbits(8));
            size--;
            continue;
        }
        len = c - 1 + 3;
        dist = arj_value(9, 13) + 1;
        if ((ulg)dist > out_size + wpos || (ulg)len > size || in_over)
            return 0;
        copy(dist, len);
        size -= len;
    }
    return !in_over;
}
#endif

/* Makes the member's name one to write here: '\\' between directories, without a drive, a
   root or "." and ".." parts. 0 when nothing is left or it holds what DOS names cannot. */
static int clean_name(n) char *n;
{
    int i, o, start, k;
    char c;
    /* Works in place: o never gets ahead of i, because parts are only dropped or moved forward.
       "C:/a/../b" becomes "a\b"; the ".." is left out and does not take "a" with it. */
    i = o = 0;
    if (n[0] && n[1] == ':')
        i = 2;
    while (n[i]) {
        while (n[i] == '/' || n[i] == '\\')
            i++;
        start = i;
        while (n[i] && n[i] != '/' && n[i] != '\\') {
            c = n[i];
            if ((uch)c < 32 || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' ||
                c == '|' || c == '"')
                return 0;
            i++;
        }
        /* Also met when the name ends in a separator, which leaves an empty part. */
        if (i == start || (i - start == 1 && n[start] == '.') ||
            (i - start == 2 && n[start] == '.' && n[start + 1] == '.'))
            continue;
        if (o)
            n[o++] = '\\';
        for (k = start; k < i; k++)
            n[o++] = n[k];
    }
    n[o] = 0;
    return o > 0;
}

/* The name as it can be shown: control characters as '?'. */
static void say_name(n) char *n;
{
    char b[2];
    b[1] = 0;
    while (*n) {
        b[0] = (uch)*n < 32 ? '?' : *n;
        say(b);
        n++;
    }
}

static void make_dirs(n) char *n;
{
    int i;
    char c;
    for (i = 0; n[i]; i++)
        if (n[i] == '\\' && i > 0) {
            /* The name is cut at the backslash for the call and mended after it: "a\b\c.txt" makes
               "a", then "a\b". */
            c = n[i];
            n[i] = 0;
            dos_mkdir(n);
            n[i] = c;
        }
}

static int skip_data()
{
    /* Reads instead of seeking, which keeps the buffer and the DOS file position in step. */
    while (in_left) {
        if (gbyte() < 0)
            return 0;
        in_left--;
    }
    return 1;
}

#ifdef SFX_ZIP
static ulg sd_crc, sd_size;
#endif

/* Reads what follows a member's data: the rest of it and a ZIP's data descriptor (with or
   without its signature). */
static int end_member()
{
#ifdef SFX_ZIP
    int i;
#endif
    if (!skip_data())
        return 0;
#ifdef SFX_ZIP
    if (streamed) {
        if (!gread(h, 12))
            return 0;
        /* With a signature the 12 bytes hold it, the CRC and the packed size, so they move down by
           4 and the final size is still to be read. Without one they are the complete descriptor. */
        if (le(h, 4) == 0x08074b50L) {
            for (i = 0; i < 8; i++)
                h[i] = h[i + 4];
            if (!gread(h + 8, 4))
                return 0;
        }
        sd_crc = le(h, 4);
        sd_size = le(h + 8, 4);
    }
#endif
    return 1;
}

#ifdef SFX_ZIP
/* A stored member whose sizes follow it: its bytes run up to a data descriptor (signature,
   CRC, sizes) whose sizes match what came before it. */
static int stored_streamed()
{
    uch lag[16];
    uch d[16];
    ulg count;
    int c, k;
    count = 0;
    for (;;) {
        c = gbyte();
        if (c < 0)
            return 0;
        /* The last 16 bytes are held back, since they may be the descriptor; a byte is put out
           when a newer one takes its place in the ring. */
        if (count >= 16)
            put(lag[(uint)count & 15]);
        lag[(uint)count & 15] = (uch)c;
        count++;
        if (count < 16)
            continue;
        /* Lays the ring out in order, oldest byte first, so that le can read the fields. */
        for (k = 0; k < 16; k++)
            d[k] = lag[(uint)(count + k) & 15];
        /* The signature alone could occur in the data, so both sizes must also equal the bytes put
           out. A 5-byte member is recognised at count 21. */
        if (le(d, 4) == 0x08074b50L && le(d + 8, 4) == count - 16 && le(d + 12, 4) == count - 16) {
            sd_crc = le(d + 4, 4);
            sd_size = count - 16;
            return 1;
        }
    }
}
#endif

#define M_STORED 0
#define M_DEFLATE 1
#define M_LH5 2
#define M_ARJ 3
#define M_ARJ4 4
#define M_ZLIB 5
#define M_LH6 6

/* Extracts one member whose packed data follows in the archive (in_left bytes). */
static void extract(method, size, crc, dtime, ddate, isdir) int method; ulg size; ulg crc;
    uint dtime; uint ddate; int isdir;
{
    /* Whatever becomes of the member, its data has to be read up to the next header, so the ways
       out that write nothing call end_member first. goes_on and goes_on_from must be set before
       the call. */
    int ok, i;
    ulg n;
    say("  ");
    say_name(name);
    /* Comes after say_name, because it rewrites name; the user sees the name as the archive has
       it. */
    if (!clean_name(name)) {
        say(": not a name DOS can take, skipped\r\n");
        errors++;
        end_member();
        return;
    }
    make_dirs(name);
    if (isdir) {
        dos_mkdir(name);
        say(": directory\r\n");
        end_member();
        return;
    }
    if (method < 0) {
        say(": ");
        say(why);
        say(", skipped\r\n");
        errors++;
        end_member();
        return;
    }
    /* A continued member is added to the file that is still open. */
    if (!goes_on_from)
        out_h = dos_create(name);
    if (out_h < 0) {
        say(": cannot create the file\r\n");
        errors++;
        end_member();
        return;
    }
    /* Set afresh for a continued part as well: size and CRC are checked for each part by itself. */
    wpos = 0;
    out_size = 0;
    out_bad = 0;
    in_over = 0;
    crc_lo = 0xFFFF;
    crc_hi = 0xFFFF;
#ifdef SFX_LZH
    crc_lo = 0;
#endif
    ok = 1;
#ifdef SFX_ZIP
    if (method == M_STORED && unknown) {
        /* The scan reads with gbyte and finds the end by itself, so in_left plays no part in it. */
        in_left = 0;
        ok = stored_streamed();
    } else
#endif
    if (method == M_STORED) {
        n = size;
        /* in_over ends the loop early when size claims more than the packed data holds. */
        while (n-- && !in_over)
            put(inb());
        ok = !in_over;
    }
#if defined(SFX_ZIP) || defined(SFX_SQZ)
    else if (method == M_DEFLATE) {
        ok = inflate();
    } else if (method == M_ZLIB) {
        /* The two bytes of the zlib header are passed over; the checksum behind the deflate data
           is still in in_left and goes with end_member. */
        inb();
        inb();
        ok = inflate();
    }
#endif
#ifdef SFX_LZH
    else if (method == M_LH5) {
        ok = unlzh(size, 14, 4);
    } else if (method == M_LH6) {
        ok = unlzh(size, 16, 5);
    }
#endif
#ifdef SFX_ARJ
    else if (method == M_ARJ) {
        ok = unlzh(size, 17, 5);
    } else if (method == M_ARJ4) {
        ok = unarj4(size);
    }
#endif
    /* What is left in the window must go out before size and CRC are compared. */
    emit(win, wpos);
#ifdef SFX_ZIP
    /* Otherwise end_member would take the placeholder size for real data and read on through the
       following members. */
    if (unknown)
        in_left = 0;  /* deflate found its end */
    if (method == M_STORED && unknown) {
        /* the scan read the descriptor */
    } else
#endif
    if (!end_member())
        ok = 0;
#ifdef SFX_ZIP
    if (streamed) {
        /* The header's values may be zero when a descriptor follows, so the descriptor's count. */
        crc = sd_crc;
        size = sd_size;
    }
#endif
#ifdef SFX_LZH
    /* LZH has a 16-bit CRC starting from 0 without a final inversion; the CRC-32 starts with all
       bits set and is inverted at the end. */
    crc_hi = 0;
#else
    crc_lo = ~crc_lo;
    crc_hi = ~crc_hi;
#endif
    if (out_size != size || crc_lo != (uint)(crc & 0xFFFF) || crc_hi != (uint)(crc >> 16))
        ok = 0;
    /* The file stays open without its date, which is set after the last part. A damaged part falls
       through and is removed, and the next one then finds no open file. */
    if (ok && !out_bad && goes_on) {
        say("  ");
        say_num(size);
        say(" bytes, continued in the next volume\r\n");
        return;
    }
    dos_settime(out_h, dtime, ddate);
    dos_close(out_h);
    out_h = -1;
    if (out_bad) {
        say(": cannot write, disk full?\r\n");
        errors++;
        dos_unlink(name);
    } else if (!ok) {
        say(": damaged (CRC error), removed\r\n");
        errors++;
        dos_unlink(name);
    } else {
        say("  ");
        say_num(size);
        say(" bytes\r\n");
    }
}

#if defined(SFX_SQZ) || defined(SFX_LZH)
static uint mdays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static uint dos_time, dos_date;

/* Seconds since 1970 (UTC) as a DOS time and date; before 1980: 1 January 1980. */
static void unix_to_dos(t) ulg t;
{
    uint days, year, mon, hour, rest, dim;
    days = 0;
    /* Counts by subtraction, without dividing a long. A 32-bit time has at most 49710 days, which
       fits 16 bits. */
    while (t >= 86400L) {
        t -= 86400L;
        days++;
    }
    hour = 0;
    while (t >= 3600L) {
        t -= 3600L;
        hour++;
    }
    rest = (uint)t;
    year = 1970;
    for (;;) {
        dim = (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
        if (days < dim)
            break;
        days -= dim;
        year++;
    }
    for (mon = 0; mon < 11; mon++) {
        dim = mdays[mon] + (mon == 1 && dim == 366);
        if (days < dim)
            break;
        days -= dim;
    }
    if (year < 1980) {
        dos_date = (1 << 5) | 1;
        dos_time = 0;
        return;
    }
    dos_date = ((year - 1980) << 9) | ((mon + 1) << 5) | (days + 1);
    /* DOS keeps seconds in steps of two: 10:30:25 leaves rest 1825, hence 30 minutes and 12, and
       reads back as 10:30:24. */
    dos_time = (hour << 11) | ((rest / 60) << 5) | ((rest % 60) / 2);
}
#endif

static int read_name(n, max) int n; int max;
{
    int c, i;
    for (i = 0; i < n; i++) {
        c = gbyte();
        if (c < 0)
            return 0;
        /* Bytes beyond max are read but dropped, so the fields behind a long name are still found. */
        if (i < max)
            name[i] = (char)c;
    }
    name[n < max ? n : max] = 0;
    return 1;
}

#ifdef SFX_ZIP
static int walk()
{
    ulg sig, size, crc;
    int flags, method, m, n, x;
    for (;;) {
        if (!gread(h, 4))
            return 0;
        sig = le(h, 4);
        /* The central directory or the end record comes after the last member, so either one is
           the normal end. */
        if (sig == 0x02014b50L || sig == 0x06054b50L)
            return 1;
        if (sig != 0x04034b50L || !gread(h, 26))
            return 0;
        /* h starts behind the 4-byte signature, so offsets are 4 less than in the ZIP local
           header: the flags at 6 there are at 2 here. */
        flags = (int)le(h + 2, 2);
        method = (int)le(h + 4, 2);
        crc = le(h + 10, 4);
        in_left = le(h + 14, 4);
        size = le(h + 18, 4);
        n = (int)le(h + 22, 2);
        x = (int)le(h + 24, 2);
        if (!read_name(n, 255))
            return 0;
        while (x--)
            if (gbyte() < 0)
                return 0;
        m = method == 0 ? M_STORED : method == 8 ? M_DEFLATE : -1;
        why = "method not supported";
        if (flags & 1) {
            m = -1;
            why = "encrypted";
        }
        /* Flag bit 3 says that a descriptor follows the data. The packed size may be in the header
           all the same; only a zero there leaves the end unknown. */
        streamed = (flags & 8) != 0;
        unknown = streamed && in_left == 0;
        if (unknown) {
            /* sizes only after the data: deflate finds its own end, a scan a stored one's */
            in_left = 0x7FFFFFFFL;
        }
        x = (int)le(h + 6, 2);
        extract(m, size, crc, (uint)x, (uint)le(h + 8, 2), n > 0 && name[n - 1] == '/');
    }
}
#endif

#ifdef SFX_SQZ
static int walk()
{
    int c, n, m;
    ulg size, crc;
    if (!gread(h, 8) || h[0] != 'K' || h[1] != 'S' || h[2] != 'Q' || h[3] != 'Z')
        return 0;
    for (;;) {
        /* Each record starts with 1, and a 0 closes the archive. A file that just stops gives -1
           and counts as damaged. */
        c = gbyte();
        if (c == 0)
            return 1;
        if (c != 1 || !gread(h, 2))
            return 0;
        n = (int)le(h, 2);
        if (!read_name(n, 255) || !gread(h, 30))
            return 0;
        unix_to_dos(le(h, 4));
        m = h[9] == 0 ? M_STORED : h[9] == 8 ? M_ZLIB : -1;
        why = "method not supported";
        crc = le(h + 10, 4);
        size = le(h + 14, 4);
        in_left = le(h + 22, 4);
        /* Both sizes take 8 bytes, but ulg holds only 32 bits, so a member with anything in the
           upper halves is refused. */
        if (h[18] || h[19] || h[20] || h[21] || h[26] || h[27] || h[28] || h[29])
            return 0;
        extract(m, size, crc, dos_time, dos_date, 0);
    }
}
#endif

#ifdef SFX_LZH
static int walk()
{
    int hs, level, n, i, c, m;
    ulg size, crc, ext;
    uint dtime, ddate, next;
    char dir[128];
    for (;;) {
        /* The first header byte, 0 at the end of the archive. It is not stored in h, so the byte
           at header offset k is h[k - 1] below. */
        c = gbyte();
        if (c <= 0)
            return c == 0;
        if (!gread(h, 21))
            return 0;
        hs = c;
        level = h[19];
        in_left = le(h + 6, 4);
        size = le(h + 10, 4);
        /* lh4 and lh5 share one decoder setting. 99 marks a directory entry, which goes to extract
           as a stored member with isdir set. */
        m = h[1] == '-' && h[2] == 'l' && h[3] == 'h' && h[5] == '-'
                ? (h[4] == '0'   ? M_STORED
                   : h[4] == '4' ? M_LH5
                   : h[4] == '5' ? M_LH5
                   : h[4] == '6' ? M_LH6
                   : h[4] == 'd' ? 99
                                 : -1)
                : -1;
        why = "method not supported";
        dir[0] = 0;
        if (level == 0 || level == 1) {
            dtime = (uint)le(h + 14, 2);
            ddate = (uint)le(h + 16, 2);
            n = h[20];
            if (!read_name(n, 255) || !gread(h + 21, 2))
                return 0;
            crc = le(h + 21, 2);
            /* the rest of the base header: OS byte, extension, next size */
            for (i = 22 + n + 2; i < hs + 2 - (level == 1 ? 2 : 0); i++)
                if (gbyte() < 0)
                    return 0;
            next = 0;
            if (level == 1) {
                if (!gread(h + 24, 2))
                    return 0;
                next = (uint)le(h + 24, 2);
            }
        } else if (level == 2) {
            /* At level 2 the header size has two bytes, the second of which is already in h[0],
               and the time is in Unix seconds. */
            hs = c | (h[0] << 8);
            unix_to_dos(le(h + 14, 4));
            dtime = dos_time;
            ddate = dos_date;
            if (!gread(h + 21, 4))
                return 0;
            crc = le(h + 20, 2);
            next = (uint)le(h + 23, 2);
            name[0] = 0;
        } else {
            return 0;
        }
        /* extended headers: name (1) and directory (2) */
        ext = 0;
        while (next) {
            /* The size counts the type byte and the two bytes of the next size as well, so the
               data is next - 3 bytes and less than 3 cannot be right. */
            if (next < 3 || !gread(h, 1))
                return 0;
            c = h[0];
            for (i = 0; i < (int)next - 3; i++) {
                n = gbyte();
                if (n < 0)
                    return 0;
                if (c == 1 && i < 255)
                    name[i] = (char)n, name[i + 1] = 0;
                /* Directories are separated by FF bytes in this header. */
                if (c == 2 && i < 126)
                    dir[i] = (char)(n == 0xFF ? '\\' : n), dir[i + 1] = 0;
            }
            if (!gread(h, 2))
                return 0;
            ext += next;
            next = (uint)le(h, 2);
        }
        if (level == 1) {
            /* At level 1 the packed size includes the extended headers, which have been read by
               now. */
            if (ext > in_left)
                return 0;
            in_left -= ext;
        }
        if (level == 2) {
            /* the header's own size counts its padding too */
            if (26 + ext > (ulg)(uint)hs)
                return 0;
            /* 26 bytes of base header and the extended ones are behind us; the rest of hs is
               padding. With hs 60 and ext 32 that is 2 bytes. */
            for (ext = (uint)hs - 26 - ext; ext > 0; ext--)
                if (gbyte() < 0)
                    return 0;
        }
        if (dir[0]) {
            n = 0;
            while (dir[n])
                n++;
            if (dir[n - 1] != '\\')
                dir[n++] = '\\';
            i = 0;
            while (name[i] && n < 250)
                dir[n++] = name[i++];
            dir[n] = 0;
            for (i = 0; i <= n; i++)
                name[i] = dir[i];
        }
        extract(m == 99 ? M_STORED : m, size, crc, dtime, ddate, m == 99);
    }
}
#endif

#ifdef SFX_ARJ
/* An ARJ header: basic header into hbuf; 0 at the end marker, -1 when damaged. */
static uch hbuf[2600];
static int arj_header()
{
    uint size, ext;
    int i;
    if (!gread(h, 4) || h[0] != 0x60 || h[1] != 0xEA)
        return -1;
    size = (uint)le(h + 2, 2);
    if (size == 0)
        return 0;
    /* A header too big for hbuf is refused before it is read; the four bytes that follow it are
       read past. */
    if (size > 2600 || !gread(hbuf, size) || !gread(h, 4))
        return -1;
    for (;;) {
        if (!gread(h, 2))
            return -1;
        ext = (uint)le(h, 2);
        if (ext == 0)
            break;
        /* An extended header is its data and four more bytes; a size of 0 ends the list. */
        for (i = 0; i < (int)ext + 4; i++)
            if (gbyte() < 0)
                return -1;
    }
    return (int)size;
}

static int walk()
{
    int r, first, m, i, dot, more;
    uint volume;
    /* The first header describes the archive, not a member, so an end marker here is an error too. */
    r = arj_header();
    if (r <= 0)
        return 0;
    more = hbuf[4] & 0x04;  /* the main header: more volumes follow */
    volume = 0;
    for (;;) {
        r = arj_header();
        if (r == 0 && more) {
            /* the volumes NAME.A01, NAME.A02, ... beside this program */
            volume++;
            dot = 0;
            /* Finds the last dot of the file name itself; a backslash resets it, so a dot in a
               directory name does not count. */
            for (i = 0; self[i]; i++)
                if (self[i] == '.')
                    dot = i;
                else if (self[i] == '\\')
                    dot = 0;
            if (dot == 0 || volume > 99)
                return 0;
            /* Replaces the extension in self: volume 12 of DEMO.EXE is DEMO.A12. */
            self[dot + 1] = 'A';
            self[dot + 2] = (char)('0' + volume / 10);
            self[dot + 3] = (char)('0' + volume % 10);
            self[dot + 4] = 0;
            dos_close(arc);
            arc = dos_open(self);
            /* The buffer belongs to the volume just closed and must not be read any further. */
            inpos = inlen = 0;
            /* Each volume opens with a main header of its own, which is read here and says whether
               yet another follows. */
            if (arc < 0 || arj_header() <= 0) {
                say("Volume ");
                say(self);
                say(" not found\r\n");
                if (out_h >= 0) {
                    dos_close(out_h);
                    out_h = -1;
                    dos_unlink(name);
                }
                return 0;
            }
            more = hbuf[4] & 0x04;
            continue;
        }
        if (r == 0) {
            /* A file still open at the end was waiting for a part that never came, so the
               incomplete file is removed. */
            if (out_h >= 0) {
                dos_close(out_h);
                out_h = -1;
                dos_unlink(name);
                errors++;
            }
            return 1;
        }
        /* The fields used below reach up to offset 23, so a shorter header cannot be a member's. */
        if (r < 30)
            return 0;
        /* The first byte is the length of the fixed part, which is where the name starts. */
        first = hbuf[0];
        for (i = 0; first + i < r && i < 255 && hbuf[first + i]; i++)
            name[i] = (char)hbuf[first + i];
        name[i] = 0;
        in_left = le(hbuf + 12, 4);
        m = hbuf[5];
        m = m == 0 ? M_STORED : m <= 3 ? M_ARJ : m == 4 ? M_ARJ4 : -1;
        why = "method not supported";
        if (hbuf[4] & 0x01) {
            m = -1;
            why = "encrypted";
        }
        /* Flag 4 means the member goes on in the next volume, flag 8 that it began in the one
           before. The latter helps only while that file is still open. */
        goes_on = (hbuf[4] & 0x04) != 0;
        goes_on_from = (hbuf[4] & 0x08) != 0 && out_h >= 0;
        if ((hbuf[4] & 0x08) && !goes_on_from) {
            m = -1;
            why = "begins in a volume before";
        }
        if (!goes_on_from && out_h >= 0) {
            /* the part that was to follow is not there */
            dos_close(out_h);
            out_h = -1;
            errors++;
        }
        /* File type 3 is a directory. in_left stays as the header gave it, so end_member still
           passes over any data. */
        if (hbuf[6] == 3) {
            extract(M_STORED, 0L, 0L, 0, 0, 1);
            continue;
        }
        extract(m, le(hbuf + 16, 4), le(hbuf + 20, 4), (uint)le(hbuf + 8, 2),
                (uint)le(hbuf + 10, 2), 0);
    }
}
#endif

int main()
{
    uint at, i;
    int c, zeros;
    ulg start;
    /* the program's own path follows the environment's strings, a 00 and a count */
    at = 0;
    zeros = 0;
    /* Two zero bytes in a row end the environment's strings; at is then just behind the second.
       The limit keeps the search within 32 KB. */
    while (at < 32768u) {
        c = env_byte(at++);
        if (c == 0) {
            if (++zeros == 2)
                break;
        } else {
            zeros = 0;
        }
    }
    /* Skips the 16-bit count that stands before the path. */
    at += 2;
    for (i = 0; i < 127 && (c = env_byte(at + i)) != 0; i++)
        self[i] = (char)c;
    self[i] = 0;
    say("Self-extracting archive (stand-in, test and demo equipment)\r\n");
    arc = dos_open(self);
    if (arc < 0 || !gread(h, 32) || h[0] != 'M' || h[1] != 'Z') {
        say("Cannot read the program file ");
        say(self);
        say("\r\n");
        return 2;
    }
    /* The same sum as ArchiveStart in sfx.cpp: 3 pages with 8 bytes in the last give 1536 - 504 =
       1032. The two must agree on where the archive begins. */
    start = le(h + 4, 2) << 9;
    if (h[2] || h[3])
        start -= 512 - le(h + 2, 2);
    if (dos_seek(arc, (uint)(start & 0xFFFF), (uint)(start >> 16)) != 0)
        return 2;
    /* Reading the header filled the buffer from the start of the file; unless it is dropped, walk
       would get the stub's own bytes instead of the archive. */
    inpos = inlen = 0;
    /* The tables must be ready before walk, since emit uses them for the first byte written. */
    crc_init();
    if (!walk()) {
        say("The archive is damaged\r\n");
        return 2;
    }
    /* Members that failed do not stop walk; they are counted, and the count decides between exit
       codes 0 and 1. */
    if (errors) {
        say_num((ulg)errors);
        say(" member(s) not extracted\r\n");
        return 1;
    }
    say("All members extracted\r\n");
    return 0;
}
