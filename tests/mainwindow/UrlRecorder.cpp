// A stand-in browser for the tests: appends the address it is given to the file named first on its command line.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    std::FILE* out = std::fopen(argv[1], "ab");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", argv[2]);
    std::fclose(out);
    return 0;
}
