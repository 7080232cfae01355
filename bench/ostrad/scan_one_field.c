/* The baseline of the scan benchmarks: a plain C loop over the mapped data file that tests
 * one field (ACTIVE = 'T') of every record. Usage: ostrad_scan_baseline FILE.dbf */
#include <fcntl.h>
#include <stdio.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: ostrad_scan_baseline FILE.dbf\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int fd = open(argv[1], O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_size < 32)
        return 1;
    const unsigned char* file = mmap(NULL, (size_t)status.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (file == MAP_FAILED)
        return 1;
    uint32_t count = file[4] | file[5] << 8 | file[6] << 16 | (uint32_t)file[7] << 24;
    uint16_t headerLength = (uint16_t)(file[8] | file[9] << 8);
    uint16_t recordLength = (uint16_t)(file[10] | file[11] << 8);
    /* Find the ACTIVE field's offset in the record. */
    size_t offset = 1, field = 32;
    for (; field + 32 <= headerLength && file[field] != 0x0D; field += 32) {
        if (strncmp((const char*)file + field, "ACTIVE", 11) == 0)
            break;
        offset += file[field + 16];
    }
    if ((uint64_t)headerLength + (uint64_t)count * recordLength > (uint64_t)status.st_size)
        return 1;
    uint32_t matches = 0;
    for (uint32_t i = 0; i < count; ++i)
        matches += file[headerLength + (size_t)i * recordLength + offset] == 'T';
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%u of %u records have ACTIVE = T; %.4f s\n", matches, count,
           (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9);
    return 0;
}
