/* The start-up yardstick: the least a run on a tiny document does. It reads
   the document and writes it to two files, as zembu reads its document and
   writes a log and an output file of about that size, and says so on its
   console.

     tinyio DOC FILE1 FILE2 */
#include <stdio.h>

int main(int argc, char **argv) {
    static char buf[1 << 16];
    if (argc != 4) {
        fputs("usage: tinyio DOC FILE1 FILE2\n", stderr);
        return 2;
    }
    FILE *in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 2;
    }
    size_t n = fread(buf, 1, sizeof buf, in);
    fclose(in);
    for (int i = 2; i < 4; ++i) {
        FILE *out = fopen(argv[i], "wb");
        if (!out || fwrite(buf, 1, n, out) != n || fclose(out) != 0) {
            perror(argv[i]);
            return 2;
        }
    }
    printf("%zu bytes written twice\n", n);
    return 0;
}
