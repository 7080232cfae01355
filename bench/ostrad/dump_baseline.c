/* The floor of `velk dbf dump --csv`: a plain C loop over the mapped data file and its .fpt memo
 * file that writes every record as a line of its fields, each trimmed of blanks, memos read
 * whole, separated by commas (no quoting, no code-page conversion), to stdout in large writes.
 * It knows only what the benchmark files hold: FoxPro 2 files with ten-digit memo pointers.
 * Usage: ostrad_dump_baseline FILE.dbf > /dev/null   (the time goes to stderr) */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const unsigned char* Map(const char* path, size_t* size)
{
    int fd = open(path, O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0)
        return NULL;
    *size = (size_t)status.st_size;
    const unsigned char* bytes = mmap(NULL, *size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    return bytes == MAP_FAILED ? NULL : bytes;
}

static char out[1 << 20];
static size_t used;

static void Put(const void* bytes, size_t length)
{
    if (used + length > sizeof out) {
        fwrite(out, 1, used, stdout);
        used = 0;
    }
    if (length > sizeof out) {
        fwrite(bytes, 1, length, stdout);
        return;
    }
    memcpy(out + used, bytes, length);
    used += length;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: ostrad_dump_baseline FILE.dbf\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    size_t size = 0, memoSize = 0;
    const unsigned char* file = Map(argv[1], &size);
    char memoPath[4096];
    snprintf(memoPath, sizeof memoPath, "%.*s.fpt", (int)(strlen(argv[1]) - 4), argv[1]);
    const unsigned char* memo = Map(memoPath, &memoSize);
    if (!file || size < 32)
        return 1;
    uint32_t count = file[4] | file[5] << 8 | file[6] << 16 | (uint32_t)file[7] << 24;
    uint16_t headerLength = (uint16_t)(file[8] | file[9] << 8);
    uint16_t recordLength = (uint16_t)(file[10] | file[11] << 8);
    size_t blockSize = memo && memoSize >= 8 ? (size_t)(memo[6] << 8 | memo[7]) : 0;
    size_t widths[128], fields = 0;
    char types[128];
    for (size_t at = 32; at + 32 <= headerLength && file[at] != 0x0D && fields < 128; at += 32, ++fields) {
        types[fields] = (char)file[at + 11];
        widths[fields] = file[at + 16];
    }
    if ((uint64_t)headerLength + (uint64_t)count * recordLength > size)
        return 1;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* record = file + headerLength + (size_t)i * recordLength;
        size_t offset = 1;
        for (size_t f = 0; f < fields; ++f) {
            const unsigned char* cell = record + offset;
            size_t first = 0, last = widths[f];
            offset += widths[f];
            while (first < last && cell[first] == ' ')
                ++first;
            while (last > first && cell[last - 1] == ' ')
                --last;
            if (f > 0)
                Put(",", 1);
            if (types[f] != 'M') {
                Put(cell + first, last - first);
                continue;
            }
            size_t block = 0;
            for (size_t d = first; d < last; ++d)
                block = block * 10 + (size_t)(cell[d] - '0');
            if (block == 0 || !blockSize || block * blockSize + 8 > memoSize)
                continue;
            const unsigned char* head = memo + block * blockSize;
            size_t length = (size_t)head[4] << 24 | (size_t)head[5] << 16 | (size_t)head[6] << 8 | head[7];
            if (block * blockSize + 8 + length <= memoSize)
                Put(head + 8, length);
        }
        Put("\r\n", 2);
    }
    fwrite(out, 1, used, stdout);
    fflush(stdout);
    clock_gettime(CLOCK_MONOTONIC, &end);
    fprintf(stderr, "%u records; %.4f s\n", count, (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9);
    return 0;
}
