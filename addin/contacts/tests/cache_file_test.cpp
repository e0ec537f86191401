// The cache file: a restart through it, its place, UTF-8 and old ANSI files, damaged and
// cut files, and contacts of stores that are not usable.
#include "addin/contacts/tests/contacts_fixture.h"

#include <fstream>
#include <iterator>

namespace {

using namespace contacts_testing;

constexpr wchar_t kContacts[] = L"Personal Folders\\Contacts";

// Converts to the ANSI code page for the narrow file streams. The buffer has two bytes per
// character because double-byte code pages can need them, and the length of -1 copies the
// terminator as well.
std::string narrow(const std::wstring& path) {
    char buffer[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}
std::string file_bytes(const std::wstring& path) {
    // Binary mode keeps CR LF as it is on disk, so the tests can compare exact bytes. A file that
    // cannot be opened yields an empty string.
    std::ifstream in(narrow(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_bytes(const std::wstring& path, const std::string& bytes) {
    // The stream is closed when the function returns, so the new bytes are on disk before a test
    // loads the cache again.
    std::ofstream out(narrow(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Plays two starts of the add-in within one test: first_start writes the cache, the test may then
// alter the file or a contact, restart empties the memory, and a load shows what came back.
class CacheFileTest : public ContactsTest {
protected:
    // A first start: the fill reads the folder and writes the cache.
    void first_start() {
        configure_folder(kContacts);
        modContactListCache::subGetAllContacts(true);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(book_count(), 2);
    }
    // The next start of Outlook: an empty address book, no watchers, the same folders.
    void restart() {
        watchers.Clear();
        book()->RemoveAll();
        // Cleared so that addresses found after the next load must have been set again by it.
        modRedemption::RDL_SetMyEmails(std::nullopt);
    }
    std::string store_id() const {
        const std::wstring id = app->store().default_store()->store_id;
        // Copies character by character, which is right only for IDs made of ASCII characters.
        return std::string(id.begin(), id.end());
    }
};

TEST_F(CacheFileTest, TheBookSurvivesARestartAndOnlyChangedContactsAreRead) {
    first_start();
    const std::wstring path = modContactListCache::fncGetPath();
    EXPECT_NE(path.find(L"\\Tolvo\\TOToolbar\\Profile_" + test_name() + L".3.CCS.txt"), std::wstring::npos);
    const std::string written = file_bytes(path);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the header line.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><TolvoOutlookToolbarCache>\r\n", 0), 0u);
    EXPECT_NE(written.find("</CachedContacts>\r\n<MyEmails>\r\n<Email>test.user@example.com</Email>\r\n"), std::string::npos);

    restart();
    modContactListCache::subGetAllContacts(true);
    EXPECT_EQ(book_count(), 2);
    EXPECT_EQ(file_bytes(path), written) << "nothing changed, so the cache is not rewritten";
    ASSERT_TRUE(modRedemption::RDL_GetMyEmails());
    EXPECT_EQ(*modRedemption::RDL_GetMyEmails(), (modRedemption::MyEmails{L"test.user@example.com"}));
}

TEST_F(CacheFileTest, AContactChangedSinceTheCacheReplacesItsCachedCopy) {
    first_start();
    restart();
    // The change is made after restart has cleared the watchers, so the next full load has to
    // notice it, not a watcher.
    for (const auto& item : driver->items_in(sim::outlook::FolderRole::Contacts)) {
        if (item->text(L"FullName") != L"Bob Meyer") continue;
        item->set(L"FullName", sim::outlook::Value::of_text(L"Bob Meyer-Schulz"));
        app->store().save(item);
    }
    modContactListCache::subGetAllContacts(true);
    auto all = names();
    // Sorted because the order of cached and freshly read contacts is not what this test is about.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg", L"Bob Meyer-Schulz"}));
}

TEST_F(CacheFileTest, NonAsciiTextIsWrittenAsUtf8AndAnOldAnsiFileIsReadToo) {
    first_start();
    const std::wstring path = modContactListCache::fncGetPath();
    ComPtr<IABContact> anna = by_name(L"Anna Berg");
    // The first special character takes two bytes in UTF-8 (C3 B6), the second three (E4 B8 AD),
    // which is what the search in the file expects.
    ASSERT_HR(S_OK, anna->put_City(Bstr(L"G\x00f6teborg \x4e2d").get()));
    modContactListCache::subSaveCache();
    EXPECT_NE(file_bytes(path).find("<City>G\xc3\xb6teborg \xe4\xb8\xad</City>"), std::string::npos);

    // The same line as an earlier version wrote it, in the ANSI code page (1252 here).
    std::string ansi = file_bytes(path);
    // Replaces 13 bytes: eight plain characters including the space, plus two and three for the
    // special ones. The result holds a lone F6 byte, which is not valid UTF-8, so the reader has
    // to take the ANSI way. The second character is dropped, as code page 1252 has no place for
    // it.
    ansi.replace(ansi.find("G\xc3\xb6teborg \xe4\xb8\xad"), 13, "G\xf6teborg");
    write_bytes(path, ansi);
    restart();
    modContactListCache::subLoadFromCache();
    ComPtr<IABContact> back = by_name(L"Anna Berg");
    ASSERT_TRUE(back);
    EXPECT_EQ(addin::contacts::cached_of(back.get()).city, L"G\x00f6teborg");
}

TEST_F(CacheFileTest, DamagedLinesAndACutFileSkipOnlyTheirContacts) {
    first_start();
    const std::wstring path = modContactListCache::fncGetPath();
    std::string bytes = file_bytes(path);
    // Anna's phone number loses a closing tag; the file ends in the middle of Bob's line.
    const size_t anna = bytes.find("</NumberToCall>");
    ASSERT_NE(anna, std::string::npos);
    // 15 is the length of the closing NumberToCall tag; the rest of the line stays intact.
    bytes.erase(anna, 15);
    const size_t bob = bytes.find("<FullName>Bob Meyer</FullName>");
    ASSERT_NE(bob, std::string::npos);
    // Cuts the file just before Bob's full name, so his line has a beginning but no end.
    bytes.resize(bob);
    // The leading line break ends Bob's cut line, so the intact contact starts on a line of its
    // own. It carries the real store ID, because contacts of unknown stores are not loaded.
    bytes += "\r\n<ABContact><Birthday>1</Birthday><City>x</City><FirstName></FirstName><FullName>Intact</FullName>"
             "<Homepage></Homepage><ID>E1|" + store_id() +
             "</ID><longID>0</longID><Sex>0</Sex><TolvoName></TolvoName></ABContact>\r\n";
    write_bytes(path, bytes);
    restart();
    modContactListCache::subLoadFromCache();
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Intact"}));
    EXPECT_FALSE(modErroHandling::fncIsErrorMode()) << "a damaged line is no error of the add-in";
}

TEST_F(CacheFileTest, ContactsOfStoresThatAreNotUsableStayOut) {
    first_start();
    const std::wstring path = modContactListCache::fncGetPath();
    std::string bytes = file_bytes(path);
    const std::string store = store_id();
    std::string lower = store;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bytes.replace(bytes.find(store), store.size(), "CLOSEDARCHIVE");
    // The first occurrence has just been overwritten, so the same search now finds the next one,
    // which belongs to the other contact.
    bytes.replace(bytes.find(store), store.size(), lower);
    write_bytes(path, bytes);
    restart();
    modContactListCache::subLoadFromCache();
    EXPECT_EQ(book_count(), 1) << "a store ID differing in letter case still matches";
}

TEST_F(SessionTest, WithoutASessionTheFileIsNamedUndefined) {
    const std::wstring path = modContactListCache::fncGetPath();
    const std::wstring name = L"\\TOToolbar\\UNDEFINED.3.CCS.txt";
    // Asserted first because the subtraction below would wrap around for a path shorter than the
    // name.
    ASSERT_GE(path.size(), name.size());
    // Only the end is compared, as the folders before it depend on the machine and user.
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
}

}  // namespace
