// lineseek-cli's --json and --count run as a process: every JSON line parsed and held against
// the files' bytes, and the counts against grep -c.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <map>
#include <string>
#include <vector>

#include "support/TempTree.h"

namespace {

// The arguments are taken by value, so the binary path goes in front of a copy and the caller's
// vector is left as it was.
ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), LINESEEK_CLI);
    return RunProcess(args);
}

// The output is split at each LF and the empty pieces are skipped, including the one after the
// final line end. A line that fails to parse, or is not an object, records a test failure but
// still adds an object, so the checks after it still run.
std::vector<QJsonObject> ParseLines(const std::string& out) {
    std::vector<QJsonObject> messages;
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        messages.push_back(document.object());
    }
    return messages;
}

// The bytes of {"text": ...} or {"bytes": BASE64}; fails the test on any other shape.
std::string Data(const QJsonValue& value) {
    const QJsonObject data = value.toObject();
    // Exactly one key is allowed, so an object that carries both "text" and "bytes" also fails.
    EXPECT_EQ(data.size(), 1);
    if (data.contains(QLatin1String("text"))) {
        return data.value(QLatin1String("text")).toString().toStdString();
    }
    EXPECT_TRUE(data.contains(QLatin1String("bytes")));
    // The decode is strict: with AbortOnBase64DecodingErrors, invalid characters are not silently
    // dropped as they are by default.
    return QByteArray::fromBase64(data.value(QLatin1String("bytes")).toString().toLatin1(),
                                  QByteArray::AbortOnBase64DecodingErrors)
        .toStdString();
}

std::string FileBytes(const std::string& path) {
    // The file is read through cat, so a path whose name is not UTF-8 reaches it as raw bytes. The
    // result is whatever cat wrote to its output.
    const ProcessResult cat = RunProcess({"/bin/cat", path});
    return cat.out;
}

TEST(CliJson, EveryMessageHoldsTheFilesBytes) {
    TempTree tree;
    // Lines that JSON must escape, one that is not UTF-8 in a file whose name is not either,
    // and a file without a hit.
    tree.write("a.txt", "first Hit\n\"quoted\"\\ and\ttab hit\x01\nnothing\nhit hit\n");
    // The byte 0xE9 is é in Latin-1 and is not valid UTF-8, so both the name and the line take the
    // "bytes" form in the JSON.
    tree.write("sub/caf\xe9.txt", "caf\xe9 hit\r\nsecond\r\n");
    tree.write("none.txt", "nothing here\n");
    const std::string root = tree.path();

    const ProcessResult run = Cli({"-s", "--json", root, "hit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<QJsonObject> messages = ParseLines(run.out);
    std::vector<std::string> types;
    // The map is keyed by the decoded path bytes, so a.txt and the Latin-1 name are kept apart.
    std::map<std::string, std::vector<std::int64_t>> linesOf;
    for (const QJsonObject& message : messages) {
        const std::string type = message.value(QLatin1String("type")).toString().toStdString();
        types.push_back(type);
        const QJsonObject data = message.value(QLatin1String("data")).toObject();
        // Only match messages are checked here. The begin, end and summary messages are only noted
        // in their order.
        if (type != "match") {
            continue;
        }
        const std::string path = Data(data.value(QLatin1String("path")));
        const std::string line = Data(data.value(QLatin1String("lines")));
        // The offset counts from the start of the file, not the line, so it is checked against
        // cat's copy of the bytes.
        const auto offset =
            static_cast<std::size_t>(data.value(QLatin1String("absolute_offset")).toInteger());
        // The line starts at its offset in the file.
        EXPECT_EQ(FileBytes(path).substr(offset, line.size()), line) << path;
        const QJsonArray submatches = data.value(QLatin1String("submatches")).toArray();
        ASSERT_FALSE(submatches.isEmpty());
        for (const QJsonValue& submatch : submatches) {
            const QJsonObject hit = submatch.toObject();
            // Start and end are byte offsets into the line. For example, "first Hit" gives 6 and
            // 9, because the match ignores case.
            const auto start = static_cast<std::size_t>(hit.value(QLatin1String("start")).toInt());
            const auto end = static_cast<std::size_t>(hit.value(QLatin1String("end")).toInt());
            EXPECT_EQ(line.substr(start, end - start), Data(hit.value(QLatin1String("match"))));
            // Every match is "hit" in some case, so each one is three bytes long.
            EXPECT_EQ(Data(hit.value(QLatin1String("match"))).size(), 3u);
        }
        linesOf[path].push_back(data.value(QLatin1String("line_number")).toInteger());
    }
    // Each file with a hit is framed by begin and end, with a.txt before the file in sub. none.txt
    // gets no messages at all, and the summary comes last.
    EXPECT_EQ(types, (std::vector<std::string>{"begin", "match", "match", "match", "end", "begin",
                                               "match", "end", "summary"}));
    EXPECT_EQ(linesOf[root + "/a.txt"], (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(linesOf[root + "/sub/caf\xe9.txt"], (std::vector<std::int64_t>{1}));

    // The name that is not UTF-8 came as bytes; the run's counters close the output.
    EXPECT_TRUE(messages[5]
                    .value(QLatin1String("data"))
                    .toObject()
                    .value(QLatin1String("path"))
                    .toObject()
                    .contains(QLatin1String("bytes")));
    // The last message is the summary that holds the run's counters.
    const QJsonObject stats = messages.back()
                                  .value(QLatin1String("data"))
                                  .toObject()
                                  .value(QLatin1String("stats"))
                                  .toObject();
    // All three files count as searched, and two of them match.
    EXPECT_EQ(stats.value(QLatin1String("searches")).toInt(), 3);
    EXPECT_EQ(stats.value(QLatin1String("searches_with_match")).toInt(), 2);
    // There are four matching lines but five matches, because "hit hit" counts twice. The counts
    // are 1 + 1 + 2 in a.txt plus 1 in the other file.
    EXPECT_EQ(stats.value(QLatin1String("matched_lines")).toInt(), 4);
    EXPECT_EQ(stats.value(QLatin1String("matches")).toInt(), 5);
    EXPECT_EQ(run.err, "Files scanned: 3\nFiles found: 2\n");
}

TEST(CliJson, ContextLinesAreContextMessages) {
    TempTree tree;
    tree.write("a.txt", "before\nhit\nafter\nfar\n");
    // With -C1, "far" is two lines from the hit and gives no message.
    const ProcessResult run = Cli({"--json", "-C", "1", tree.path(), "hit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const QJsonObject& message : ParseLines(run.out)) {
        const std::string type = message.value(QLatin1String("type")).toString().toStdString();
        if (type == "match" || type == "context") {
            lines.emplace_back(
                type,
                Data(
                    message.value(QLatin1String("data")).toObject().value(QLatin1String("lines"))));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                         {"context", "before"}, {"match", "hit"}, {"context", "after"}}));
}

TEST(CliCount, CountsAsGrepCountsMatchingLines) {
    TempTree tree;
    tree.write("a.txt", "hit\nno\nhit hit hit\nHIT\n");
    tree.write("b.txt", "nothing\n");
    tree.write("c/d.txt", "one hit\n");
    tree.write("c/e.txt", std::string(100, 'x') + "\nxhitx\n\nhit\n");
    const ProcessResult run = Cli({"-s", "--count", tree.path(), "hit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::string expected;
    // The names are listed in the order lineseek-cli prints them: a folder's files first, then its
    // subfolders.
    for (const char* name : {"a.txt", "b.txt", "c/d.txt", "c/e.txt"}) {
        const ProcessResult grep =
            RunProcess({"/bin/grep", "-c", "-i", "-F", "hit", tree.at(name)});
        // Only the first line of grep's output is kept, which is the bare number.
        const std::string count = grep.out.substr(0, grep.out.find('\n'));
        if (count != "0") {
            expected += tree.at(name) + ":" + count + "\n";
        }
    }
    EXPECT_EQ(run.out, expected);
}

TEST(CliJson, OneOutputFormatAtATime) {
    TempTree tree;
    tree.write("a.txt", "hit\n");
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--json", "--count"}, "--json and --count cannot go together"},
        {{"--vimgrep", "--json"}, "--vimgrep and --json cannot go together"},
        {{"--count", "-l"}, "--files-with-matches and --count cannot go together"},
    };
    // Each pair of formats is refused with exit code 2 before anything is written to the output.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(tree.path());
        args.push_back("hit");
        const ProcessResult run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Quiet says nothing, whatever format was asked.
    const ProcessResult quiet = Cli({"-q", "--json", tree.path(), "hit"});
    // The exit code is still 0, because the file does hold a hit.
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
}

} // namespace
