// Writes a made-up compiler listing of at least SIZE bytes to standard
// output: page headers, numbered source lines of every length from empty to
// well past column 80, compiler messages and summaries, all ending in CR LF.
// The bytes depend only on SIZE, so every machine benchmarks the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int k_page_lines = 55;
constexpr int k_last_line_number = 9999;  // five digits would reach column 2

constexpr const char* k_statements[] = {
    "      PROGRAM BENCH",
    "C     Sum the table, scale it and print the result.",
    "      INTEGER I, N",
    "      REAL TABLE(1000), TOTAL, LIMIT",
    "      COMMON /BLK/ A(100), B(100), C(100)",
    "      DO 10 I = 1, N",
    "         TOTAL = TOTAL + TABLE(I) * SCALE",
    "   10 CONTINUE",
    "      IF (TOTAL .GT. LIMIT) GOTO 20",
    "      WRITE (*,100) TOTAL",
    "  100 FORMAT (1X, 'TOTAL =', F12.3)",
    "      CALL REPORT (TABLE, N, 'SUMMARY OF THE RUN')",
    "\tX = Y * 2.0",
    "\t\tIF (X .LT. 0.0) X = -X",
    "C",
    "   20 STOP",
    "      END",
};

constexpr const char* k_messages[] = {
    "%WARN  variable TOTAL may be used before it is set",
    "%INFO  no messages for this unit",
    "Error 217: undefined label 30",
    "W 12: line truncated after column 72",
};

constexpr const char* k_summaries[] = {
    " PROGRAM SECTIONS",
    "    Name        Bytes",
    "  $CODE           112",
    "Summary: 0 errors, 2 warnings",
};

template <typename T, std::size_t N>
constexpr std::size_t count_of(const T (&)[N]) {
    return N;
}

// A fixed generator of our own: the standard distributions may differ
// between libraries, and the listing must not.
class Random {
public:
    std::uint32_t below(std::uint32_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % n;
    }

private:
    std::uint64_t state_ = 1;
};

// The text of one source line: mostly ordinary statements, some empty, some
// with trailing blanks, some running on to 150 columns.
std::string source_text(Random& random) {
    std::uint32_t kind = random.below(100);
    if (kind < 6) return "";
    std::string text = k_statements[random.below(count_of(k_statements))];
    if (kind < 20) {
        text.append(1 + random.below(12), ' ');
    } else if (kind < 30) {
        std::size_t length = 80 + random.below(71);
        while (text.size() < length) text += " + TABLE(I) * SCALE";
        text.resize(length);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_listing SIZE > name.lst\n");
        return 2;
    }
    const unsigned long long size = std::strtoull(argv[1], nullptr, 10);
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    Random random;
    unsigned long long written = 0;
    int page = 0;
    int line_number = 0;
    auto put = [&](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fwrite("\r\n", 1, 2, stdout);
        written += line.size() + 2;
    };
    for (int row = 0; written < size; ++row) {
        if (row % k_page_lines == 0) {
            ++page;
            put("\fTOLVANE BENCH FORTRAN        bench.for      22-Dec-2026  04:20:00   Page " +
                std::to_string(page));
            put(" OPTIONS: /LIST /CHECK=BOUNDS");
            put(" Line# Source Line");
            put("");
        }
        std::uint32_t kind = random.below(100);
        if (kind < 8) {
            put(k_messages[random.below(count_of(k_messages))]);
        } else if (kind < 12) {
            put(k_summaries[random.below(count_of(k_summaries))]);
        } else {
            line_number = line_number % k_last_line_number + 1;
            char number[16];
            std::snprintf(number, sizeof number, "%6d", line_number);
            // Some compilers end a line with no text right after its number.
            std::string text = source_text(random);
            put(text.empty() && kind % 2 ? std::string(number) : number + ("  " + text));
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("make_listing");
        return 1;
    }
    return 0;
}
