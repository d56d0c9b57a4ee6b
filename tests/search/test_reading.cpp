// The reading rule on real files that do not behave like files on a disk: a FUSE file system
// whose reads come short, fail part way or never end (tests/support/ShortReadFs), and procfs
// files, which give a page or so per read and report size 0.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "search/match/Query.h"
#include "search/read/FdSource.h"
#include "search/read/ReadBuffer.h"
#include "search/read/TextSource.h"
#include "search/scan/ContextLines.h"
#include "search/scan/FileScanner.h"
#include "search/scan/Search.h"
#include "search/select/FolderWalk.h"
#include "search/test_engine_support.h"
#include "support/Child.h"
#include "support/ShortReadMount.h"
#include "support/TempTree.h"

namespace {

using testsupport::ShortReadMount;

std::string Entries(const std::string& path, const std::string& text) {
    std::string out = "F " + path + "\n";
    std::size_t at = 0;
    for (int n = 1; at < text.size(); ++n) {
        const std::size_t end = text.find('\n', at);
        out += "M " + std::to_string(n) + "|" + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out;
}

TEST(ReadingRule, ShortFailingAndEndlessReadsOnFuse) {
    ShortReadMount fs;
    if (!fs.mounted()) {
        GTEST_SKIP() << "no FUSE mount here (no /dev/fuse, libfuse3 or permission)";
    }
    const std::string text = ShortReadMount::Text();
    const std::string before = text.substr(0, text.rfind('\n', 5000) + 1);
    const std::string& m = fs.path();
    const std::string expected =
        Entries(m + "/broken", before) + "U " + m + "/broken: Input/output error\n" + "U " + m +
        "/endless: read stopped after 64 MiB: the file did not end\n" + "U " + m +
        "/liar: read stopped after 64 MiB: the file did not end\n" + Entries(m + "/nosize", text) +
        Entries(m + "/short", text);
    for (unsigned threads : {1u, 2u, 4u}) {
        const std::string got = testsupport::RunInChild(
            [&] { return RunSearch(m, "needle", false, true, false, "*", threads).transcript; },
            60);
        EXPECT_EQ(got, expected) << "threads " << threads;
    }
}

// Counts the lines of a file that hold `text`, read as a stream to its end.
long CountLines(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    std::string line;
    long count = 0;
    while (std::getline(in, line)) {
        count += line.find(text) != std::string::npos;
    }
    return count;
}

long CountEntries(const std::string& transcript) {
    long count = 0;
    for (std::size_t at = 0; (at = transcript.find("\nM ", at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

TEST(ReadingRule, ProcfsFilesAreReadWhole) {
    for (const char* file : {"/proc/kallsyms", "/proc/self/mountinfo"}) {
        if (::access(file, R_OK) != 0) {
            continue;
        }
        const long expected = CountLines(file, " ");
        ASSERT_GT(expected, 1) << file;
        lineseek::SearchState state;
        state.SearchText = " ";
        state.SearchMatchCase = true;
        TranscriptSink sink;
        lineseek::ScanFile(state, QueryOfState(state), file, sink);
        // /proc/self/mountinfo is this process's and does not change between the two reads.
        EXPECT_EQ(CountEntries(sink.text), expected) << file;
        EXPECT_EQ(sink.text.find("\nU "), std::string::npos) << file;
    }
}

// A file of a pseudo file system whose reads go on and on (pagemap: 8 bytes for each page of
// the address space) ends at the cap, reported, or at its own error; never runs for minutes.
TEST(ReadingRule, EndlessProcfsFileEndsAtTheCap) {
    const std::string got = testsupport::RunInChild(
        [] {
            std::string out;
            for (const char* text : {"abcdefg", "abcdefgh"}) {
                lineseek::SearchState state;
                state.SearchText = text;
                state.SearchMatchCase = true;
                TranscriptSink sink;
                lineseek::ScanFile(state, QueryOfState(state), "/proc/self/pagemap", sink);
                out += sink.text.starts_with("U /proc/self/pagemap: ") ? "reported\n" : sink.text;
            }
            return out;
        },
        60);
    EXPECT_EQ(got, "reported\nreported\n");
}

TEST(ReadingRule, FileSystemKinds) {
    struct Case {
        const char* path;
        lineseek::FileSystemKind kind;
    };
    TempTree tree;
    tree.write("f", "x");
    const Case cases[] = {
        {"/proc/self/status", lineseek::FileSystemKind::Pseudo},
        {"/sys/kernel/mm", lineseek::FileSystemKind::Pseudo},
    };
    for (const Case& c : cases) {
        const int fd = ::open(c.path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        EXPECT_EQ(lineseek::FileSystemKindOf(fd), c.kind) << c.path;
        ::close(fd);
    }
    // The temporary area is on a local disk or in memory here, as on any usual machine.
    const int fd = ::open(tree.at("f").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(lineseek::FileSystemKindOf(fd), lineseek::FileSystemKind::LocalDisk);
    lineseek::FdSource source(fd);
    char buf[16];
    EXPECT_EQ(source.read(buf, sizeof buf), 1);
    EXPECT_TRUE(source.exhausted()); // one read, no second one to see the 0
    ::close(fd);
}

// The walk's listing gives a regular file the inode number its fstat gives where the file
// system keeps the two equal (the temporary area here, as on any usual machine), so a run knows
// its own output file without a look at every file. A link's listing tells nothing; procfs's
// numbers are not trusted.
TEST(ReadingRule, ListedInodes) {
    TempTree tree;
    tree.write("a", "x");
    tree.write("b", "y");
    ASSERT_EQ(::symlink("a", tree.at("c").c_str()), 0);
    lineseek::FolderWalk walk(tree.path() + "/",
                              ::open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                              lineseek::FileSelection(), false);
    lineseek::FolderListing listing;
    ASSERT_TRUE(walk.next(listing));
    ASSERT_TRUE(listing.trueInodes);
    ASSERT_EQ(listing.files.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        struct stat st;
        ASSERT_EQ(::stat(tree.at(listing.name(i)).c_str(), &st), 0);
        const auto listed = listing.listed(i);
        ASSERT_TRUE(listed.has_value() && listed->inode.has_value()) << listing.name(i);
        EXPECT_EQ(*listed->inode, st.st_ino) << listing.name(i);
        EXPECT_EQ(listed->kind, listing.kind);
    }
    EXPECT_FALSE(listing.listed(2).has_value()); // the link
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(proc, 0);
    EXPECT_FALSE(lineseek::FolderFileSystemOf(proc).trueInodes);
    ::close(proc);
}

// Reads `source` by blocks of `block` bytes as the scanner does: to a read of 0, or to the end
// it knows of without one. "error" when a read fails.
std::string ReadAll(lineseek::FdSource& source, std::size_t block) {
    std::string out;
    std::string buf(block, '\0');
    for (;;) {
        const ssize_t got = source.read(buf.data(), block);
        if (got < 0) {
            return "error";
        }
        out.append(buf.data(), static_cast<std::size_t>(got));
        if (got == 0 || source.exhausted()) {
            return out;
        }
    }
}

// A file the walk listed as a regular file on a local disk is not looked at before its first
// read: every size around the read's is still read whole, and no more.
TEST(ReadingRule, ListedFilesAreReadWholeAtEverySize) {
    constexpr std::size_t kBlock = 4096;
    TempTree tree;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1,
                             3 * kBlock, 3 * kBlock + 17}) {
        std::string text(size, 'x');
        for (std::size_t i = 0; i < size; ++i) {
            text[i] = static_cast<char>('a' + i % 26);
        }
        const std::string name = NumberedName("f", static_cast<long>(size));
        tree.write(name, text);
        const int fd = ::open(tree.at(name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        lineseek::FdSource source(fd, lineseek::FileSystemKind::LocalDisk);
        EXPECT_EQ(ReadAll(source, kBlock), text) << "size " << size;
        ::close(fd);
    }
}

// What was put where a listed file was, after the listing, is not read as the file: a device
// or a folder gives nothing (a FIFO at most what one read finds in it).
TEST(ReadingRule, ListedFileReplacedByADeviceOrFolderGivesNothing) {
    TempTree tree;
    tree.write("sub/f", "x");
    for (const std::string& path : {std::string("/dev/zero"), tree.at("sub")}) {
        const std::string got = testsupport::RunInChild(
            [&] {
                const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) {
                    return "cannot open: " + lineseek::SystemReason(errno);
                }
                lineseek::FdSource source(fd, lineseek::FileSystemKind::LocalDisk);
                return std::to_string(ReadAll(source, 1 << 16).size());
            },
            10);
        EXPECT_EQ(got, "0") << path; // "0" bytes, and in time: a flood never ends
    }
}

// A file on a local disk that grows after it was opened (a log being written, the run's own
// output piped into it) is read up to its size then and a margin of what was added: growth up
// to the margin is read to its end, one byte more stops the read there with the file's report.
// Every line the file had when opened is listed either way.
TEST(ReadingRule, FileThatGrowsWhileReadStopsAfterAMargin) {
    constexpr std::uint64_t kMargin = lineseek::FdSource::kUnknownSizeCap;
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        text += NumberedName("needle ", i) + " at open\n";
    }
    struct Case {
        std::uint64_t grownBy;
        const char* failure; // after "U PATH: "; empty when the file is read to its end
    };
    const std::string stopped =
        "file grew while read; read stopped at " + std::to_string(text.size() + kMargin) + " bytes";
    const Case cases[] = {{kMargin, ""}, {kMargin + 1, stopped.c_str()}};
    for (const Case& c : cases) {
        TempTree tree;
        tree.write("log", text);
        const int fd = ::open(tree.at("log").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        lineseek::FdSource source(fd);
        // What is added (zeros, without the text) is there before the first read.
        ASSERT_EQ(::truncate(tree.at("log").c_str(), static_cast<off_t>(text.size() + c.grownBy)),
                  0);
        lineseek::FileScanner scanner("needle", true, false, 0);
        struct Lines : lineseek::LineSink {
            std::string text;
            void matchingLine(std::int64_t, std::string_view line, bool) override {
                text.append(line).push_back('\n');
            }
        } lines;
        const auto status = scanner.scan(source, lines);
        ::close(fd);
        EXPECT_EQ(status, *c.failure == '\0' ? lineseek::FileScanner::Status::Completed
                                             : lineseek::FileScanner::Status::ReadError)
            << c.grownBy;
        EXPECT_EQ(scanner.failure(), c.failure) << c.grownBy;
        EXPECT_EQ(lines.text, text) << c.grownBy;
    }
}

} // namespace

// ---- Where reads land ------------------------------------------------------------------------

namespace {

// Hands out `data` in reads of the given sizes, as SplitSource does, and notes every address a
// read was asked to fill that is not on kReadAlignment.
class AlignmentChecker : public lineseek::ByteSource {
public:
    AlignmentChecker(std::string_view data, std::vector<std::size_t> sizes)
        : inner_(data, std::move(sizes), true) {}
    ssize_t read(char* out, std::size_t size) override {
        note(out);
        return inner_.read(out, size);
    }
    bool canReadAgain() const override { return true; }
    ssize_t readAt(std::uint64_t offset, char* out, std::size_t size) override {
        note(out);
        return inner_.readAt(offset, out, size);
    }
    int reads = 0;
    std::vector<std::uintptr_t> misaligned;

private:
    void note(const char* out) {
        ++reads;
        const auto address = reinterpret_cast<std::uintptr_t>(out);
        if (address % lineseek::kReadAlignment != 0) {
            misaligned.push_back(address % lineseek::kReadAlignment);
        }
    }
    SplitSource inner_;
};

class Lines : public lineseek::LineSink {
public:
    void matchingLine(std::int64_t number, std::string_view, bool) override {
        numbers.push_back(number);
    }
    void contextLine(std::int64_t number, std::string_view, bool) override {
        numbers.push_back(-number);
    }
    std::vector<std::int64_t> numbers;
};

} // namespace

// Every read the scanner, the context lines and the byte-order rule hand down lands on a 64-byte
// boundary: after the carried part of a line, after a short read, inside a long line, in a
// UTF-16 text; and the lines found are those found when reads land anywhere.
TEST(ReadingRule, EveryReadLandsOnAnAlignedAddress) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += (i % 7 == 0 ? "a needle here " : "hay ") +
                std::string(static_cast<std::size_t>(i % 97), 'x');
        text += i % 3 == 0 ? "\r\n" : "\n";
        if (i == 1500) {
            text += std::string(9000, 'y') + " needle\n"; // longer than half a block
        }
    }
    std::string utf16 = "\xff\xfe";
    for (const char c : std::string("one\nneedle two\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::vector<std::vector<std::size_t>> readSizes = {
        {1 << 20}, {1, 7, 100}, {333, 4096}, {65}};
    for (const bool pattern : {false, true}) {
        for (const auto& sizes : readSizes) {
            SCOPED_TRACE(testing::Message()
                         << "pattern " << pattern << ", first read " << sizes[0]);
            const std::shared_ptr<const lineseek::Query> query =
                pattern ? std::make_shared<const lineseek::Query>("ne+dle", true, false, true)
                        : std::make_shared<const lineseek::Query>("needle", true, false, false);
            lineseek::FileScanner scanner(query, 0, 8192);
            Lines expected;
            SplitSource anywhere(text, sizes);
            ASSERT_EQ(scanner.scan(anywhere, expected), lineseek::FileScanner::Status::Completed);

            AlignmentChecker source(text, sizes);
            AlignmentChecker again(text, sizes);
            Lines out;
            lineseek::ContextLines context(again, out, {1, 1}, 0);
            ASSERT_EQ(scanner.scan(source, context), lineseek::FileScanner::Status::Completed);
            context.finish();
            EXPECT_EQ(source.misaligned, std::vector<std::uintptr_t>());
            EXPECT_EQ(again.misaligned, std::vector<std::uintptr_t>());
            EXPECT_GT(again.reads, 0);
            std::vector<std::int64_t> hits;
            for (const std::int64_t n : out.numbers) {
                if (n > 0) {
                    hits.push_back(n);
                }
            }
            EXPECT_EQ(hits, expected.numbers);

            AlignmentChecker raw16(utf16, sizes);
            lineseek::TextSource decoded(raw16);
            Lines utf16Lines;
            ASSERT_EQ(scanner.scan(decoded, utf16Lines), lineseek::FileScanner::Status::Completed);
            EXPECT_EQ(utf16Lines.numbers, std::vector<std::int64_t>{2});
            EXPECT_EQ(raw16.misaligned, std::vector<std::uintptr_t>());
        }
    }
}
