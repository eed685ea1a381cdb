#include "TestSupport.h"

#include "support/JsonReader.h"
#include "support/JsonRecordStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace
{

// A record as text, each member "name=value" or "name=[a|b]", with its offset.
struct CRecord
{
    std::uint64_t m_nOffset = 0;
    std::vector<std::string> m_members;
    bool operator==(const CRecord&) const = default;
};

std::string MemberText(std::string_view strName, bool bArray, std::string_view strValue,
                       const std::vector<std::string>& values)
{
    std::string str = std::string(strName) + "=";
    if (!bArray)
        return str + std::string(strValue);
    str += "[";
    for (std::size_t n = 0; n < values.size(); ++n)
        str += (n > 0 ? "|" : "") + values[n];
    return str + "]";
}

// The records CJsonReader reads in strText where it is an array of flat records;
// nothing where it is another text or no JSON.
std::optional<std::vector<CRecord>> RecordsOfReader(const std::string& strText)
{
    CJsonReader reader(strText);
    std::vector<CRecord> records;
    if (reader.Next() != CJsonReader::BeginArray)
        return std::nullopt;
    for (CJsonReader::Token nToken; (nToken = reader.Next()) != CJsonReader::EndArray;)
    {
        if (nToken != CJsonReader::BeginObject)
            return std::nullopt;
        CRecord record{reader.Offset(), {}};
        while ((nToken = reader.Next()) == CJsonReader::Name)
        {
            const std::string strName(reader.Text());
            nToken = reader.Next();
            if (nToken == CJsonReader::String)
                record.m_members.push_back(MemberText(strName, false, reader.Text(), {}));
            else if (nToken == CJsonReader::BeginArray)
            {
                std::vector<std::string> values;
                while ((nToken = reader.Next()) == CJsonReader::String)
                    values.emplace_back(reader.Text());
                if (nToken != CJsonReader::EndArray)
                    return std::nullopt;
                record.m_members.push_back(MemberText(strName, true, {}, values));
            }
            else
                return std::nullopt;
        }
        if (nToken != CJsonReader::EndObject)
            return std::nullopt;
        records.push_back(std::move(record));
    }
    if (reader.Next() != CJsonReader::End)
        return std::nullopt;
    return records;
}

std::optional<std::vector<CRecord>> RecordsOfStream(const std::string& strPath)
{
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::vector<CRecord> records;
    const CJsonRecordStream::Result nResult = CJsonRecordStream(fd).ForEachRecord(
        [&](std::uint64_t nOffset, std::span<const CJsonRecordStream::CMember> members)
        {
            CRecord record{nOffset, {}};
            for (const CJsonRecordStream::CMember& member : members)
                record.m_members.push_back(MemberText(
                    member.m_strName, member.m_bArray, member.m_strValue,
                    std::vector<std::string>(member.m_values.begin(), member.m_values.end())));
            records.push_back(std::move(record));
        });
    close(fd);
    if (nResult != CJsonRecordStream::Whole)
        return std::nullopt;
    return records;
}

} // namespace

// The fast pass takes what CJsonReader reads as an array of flat records, with the same
// values and offsets, and leaves every other text to it: other shapes, and each way of
// not being JSON that its own scanning could miss.
TEST(JsonRecordStream, TakesTheRecordsCJsonReaderReadsAndNothingElse)
{
    const std::string kTexts[] = {
        // Taken.
        "[]",
        " \n[ {} ,\r\n\t{\"a\" : \"b\"} ] \n",
        R"([{"directory":"/p","command":"c++ -c a.cpp","file":"a.cpp"},{"file":"b.cpp"}])",
        R"([{"c":"a\"b\\c\/\u00e9\ud83d\ude00\n\t\b\f\r"}])",
        "[{\"d\":\"caf\xC3\xA9 \xF0\x9F\x98\x80 \x7F\"}]",
        R"([{"arguments":["c++","-I x",""],"e":[],"arguments":["cc"]}])",
        R"([{"fi\u006ce":"x","file":"y"}])",
        // Of another shape.
        "[1]",
        R"([{"a":1}])",
        R"([{"a":null}])",
        R"([{"a":true}])",
        R"([{"a":{"b":"c"}}])",
        R"([{"a":["b",["c"]]}])",
        R"([{"a":["b",1]}])",
        R"({"a":"b"})",
        R"("x")",
        "[[]]",
        // No JSON.
        "",
        "[",
        R"([{"a":"b"})",
        R"([{"a":"b"},])",
        R"([{"a":"b",}])",
        R"([{"a" "b"}])",
        R"([{"a":"b" "c":"d"}])",
        R"([{"a":"b"}] x)",
        R"([{"a":"b"}]])",
        R"([{"a":"b"}}])",
        R"([{"a":"b"])",
        R"([{"a":["b"}])",
        R"([{"a":"b"}][])",
        "[{\"a\":\"b\x01\"}]",
        "[{\"a\":\"b\nc\"}]",
        R"([{"a":"\q"}])",
        R"([{"a":"\u00g0"}])",
        R"([{"a":"\ud800"}])",
        R"([{"a":"\udc00"}])",
        R"([{"a":"b\"}])",
        "[{\"a\":\"\xC3(\"}]",
        "[{\"a\":\"\xC3\"}]",
        "[{\"a\":\"\xED\xA0\x80\"}]",
        "[{\"\xFF\":\"b\"}]",
        "\xEF\xBB\xBF[]",
        "[{\"a\":\"b\"}\x0B]",
        R"([{'a':"b"}])",
        std::string("[{\"a\":\"b\"}]\n\0", 13),
    };
    CTempDir dir;
    for (const std::string& strText : kTexts)
    {
        WriteFile(dir / "t.json", strText);
        EXPECT_EQ(RecordsOfStream(dir / "t.json"), RecordsOfReader(strText)) << strText;
    }
}

// Records across the ends of reads, a record larger than a read, and a fault far into
// the file: as CJsonReader reads the text whole.
TEST(JsonRecordStream, ReadsRecordsAcrossItsReads)
{
    std::string strText = "[\n";
    for (int n = 0; n < 6000; ++n)
        strText +=
            "{\n  \"directory\": \"/p/" + std::string(static_cast<std::size_t>(n % 97), 'd') +
            "\",\n  \"command\": \"c++ -DX=\\\"" + std::to_string(n) +
            "\\\" caf\xC3\xA9\",\n  \"arguments\": [\"a\", \"" + std::to_string(n) + "\"]\n},\n";
    strText += "{\"large\": \"" + std::string(700 * 1024, 'x') + "\\n\"},\n";
    strText += "{\"file\": \"last.cpp\"}\n]\n";
    CTempDir dir;
    WriteFile(dir / "big.json", strText);
    const auto records = RecordsOfStream(dir / "big.json");
    ASSERT_TRUE(records.has_value());
    EXPECT_GT(strText.size(), 1024u * 1024);
    EXPECT_EQ(records, RecordsOfReader(strText));
    EXPECT_EQ(records->size(), 6002u);

    strText.insert(strText.size() - 30, "\x01");
    WriteFile(dir / "big.json", strText);
    EXPECT_EQ(RecordsOfStream(dir / "big.json"), std::nullopt);
    EXPECT_EQ(RecordsOfReader(strText), std::nullopt);
}

// A text read in parts: the records of each part, which together are the records of the
// whole, where the parts meet at a record; and no part where they do not (a "{" inside a
// string that looks like a record's start).
TEST(JsonRecordStream, ReadsPartsThatMeetAtARecord)
{
    const std::string strText = R"([{"a": "1"}, {"b": "}, {\"c\": \"2\"}"},
{"d": ["3"]}, {"e": "4"}])";
    CTempDir dir;
    WriteFile(dir / "t.json", strText);
    const int fd = open((dir / "t.json").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto partOf = [fd](std::uint64_t nFrom, std::uint64_t nUntil)
    {
        std::vector<std::uint64_t> offsets;
        const bool bWhole =
            CJsonRecordStream(fd, nFrom, nUntil)
                .ForEachRecord([&](std::uint64_t nOffset, auto) { offsets.push_back(nOffset); }) ==
            CJsonRecordStream::Whole;
        return bWhole ? offsets : std::vector<std::uint64_t>{UINT64_MAX};
    };
    const std::uint64_t nInString = strText.find("{\\\"c");
    const std::uint64_t nRecord = strText.find("{\"d");
    const std::uint64_t nLast = strText.find("{\"e");
    EXPECT_EQ(CJsonRecordStream::RecordStartAfter(fd, 2), 13u);
    EXPECT_EQ(CJsonRecordStream::RecordStartAfter(fd, 14), nInString);
    EXPECT_EQ(CJsonRecordStream::RecordStartAfter(fd, nInString), nRecord);
    EXPECT_EQ(partOf(0, nRecord), (std::vector<std::uint64_t>{1, 13}));
    EXPECT_EQ(partOf(nRecord, nLast), (std::vector<std::uint64_t>{nRecord}));
    EXPECT_EQ(partOf(nLast, UINT64_MAX), (std::vector<std::uint64_t>{nLast}));
    EXPECT_EQ(partOf(0, nInString), (std::vector<std::uint64_t>{UINT64_MAX}));
    EXPECT_EQ(partOf(nRecord, strText.size()), (std::vector<std::uint64_t>{UINT64_MAX}));
    EXPECT_EQ(partOf(0, UINT64_MAX), (std::vector<std::uint64_t>{1, 13, nRecord, nLast}));
    close(fd);
}
