/*
 * Holds a mail body as a list of paragraphs, with pictures and hyperlinks in lists beside it, and
 * writes it out again as plain text or HTML. The constructor splits the body into paragraphs;
 * later edits name a paragraph by ID and look up its position afresh, because insertions shift
 * positions. A paragraph holds picture IDs and a picture holds an index into the hyperlinks, a
 * chain that html() follows. picture_error works apart from any document: add_picture does not
 * call it, so a caller that wants Word's errors must ask it first.
 */
#include "sim/mapi/word_document.h"

#include <algorithm>
#include <cwctype>

namespace sim::mapi {
namespace {

// Starts with one empty line and adds another at each break, so the result is never empty and
// callers may use front(). "a\r\n" gives "a" and "".
std::vector<std::wstring> split_lines(std::wstring_view text) {
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            // Steps over the LF of a CR LF pair; otherwise "a\r\nb" would give an extra empty line
            // between a and b.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

bool starts_with_no_case(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return true;
}

// Goes through the source once, so the & of an entity just written is not escaped again.
std::wstring escaped(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'\'': out += L"&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

long picture_error(std::wstring_view file_name, bool link_to_file, bool save_with_document,
                   const std::function<bool(const std::wstring&)>& file_exists) {
    if (!link_to_file && !save_with_document) return kWordCommandFailed;
    for (std::wstring_view scheme : {L"http://", L"https://"})
        if (starts_with_no_case(file_name, scheme) && file_name.size() > scheme.size()) return 0;
    std::wstring path(file_name);
    if (starts_with_no_case(path, L"file:///")) path.erase(0, 8);
    // The length check comes first so that the three characters may be read. A slash must follow
    // the colon, so "C:a.png" does not count as a full path.
    const bool drive = path.size() > 2 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool share = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
    if ((drive || share) && file_exists(path)) return 0;
    return kWordBadFileName;
}

WordDocumentModel::WordDocumentModel(std::wstring_view body) {
    // Paragraphs and pictures share one counter that starts at 1, which leaves 0, the default in
    // the structs, unused. A body of two lines takes 1 and 2, and the next picture gets 3.
    for (auto& line : split_lines(body)) paragraphs_.push_back({next_id_++, std::move(line), {}});
}

std::vector<WordDocumentModel::Paragraph>::iterator WordDocumentModel::find(Id id) {
    return std::find_if(paragraphs_.begin(), paragraphs_.end(), [id](const Paragraph& p) { return p.id == id; });
}

std::optional<size_t> WordDocumentModel::paragraph_index(Id id) const {
    for (size_t i = 0; i < paragraphs_.size(); ++i)
        if (paragraphs_[i].id == id) return i;
    return std::nullopt;
}

// The pointer is good only until the next add_picture, which may move the list.
const WordDocumentModel::Picture* WordDocumentModel::picture(Id id) const {
    for (const auto& p : pictures_)
        if (p.id == id) return &p;
    return nullptr;
}

WordDocumentModel::Id WordDocumentModel::add_paragraph_before(Id before) {
    // For an unknown ID find() returns end(), so the new paragraph goes last.
    auto at = find(before);
    const Id id = next_id_++;
    paragraphs_.insert(at, Paragraph{id, L"", {}});
    return id;
}

void WordDocumentModel::set_paragraph_text(Id paragraph, std::wstring_view text) {
    auto at = find(paragraph);
    if (at == paragraphs_.end()) return;
    auto lines = split_lines(text);
    // The first line stays in the paragraph, which keeps its ID and its pictures. Further lines
    // become paragraphs with new IDs.
    at->text = std::move(lines.front());
    // Collected first and inserted in one go, because each insertion may invalidate the iterator.
    std::vector<Paragraph> more;
    for (size_t i = 1; i < lines.size(); ++i) more.push_back({next_id_++, std::move(lines[i]), {}});
    paragraphs_.insert(at + 1, more.begin(), more.end());
}

std::wstring WordDocumentModel::range_text(Id paragraph) const {
    auto i = paragraph_index(paragraph);
    // An unknown ID gives an empty string, while an empty paragraph still gives its CR.
    return i ? paragraphs_[*i].text + L"\r" : L"";
}

WordDocumentModel::Id WordDocumentModel::add_picture(std::wstring source, bool linked, bool saved_with_document) {
    const Id id = next_id_++;
    pictures_.push_back({id, std::move(source), linked, saved_with_document, std::nullopt});
    // front() needs at least one paragraph; the constructor makes one and no method removes any.
    auto& first = paragraphs_.front().pictures;
    // The newest picture goes in front of earlier ones, so adding 5 and then 6 gives the order 6,
    // 5.
    first.insert(first.begin(), id);
    return id;
}

size_t WordDocumentModel::add_hyperlink(Id picture, std::wstring address, std::wstring sub_address) {
    hyperlinks_.push_back({picture, std::move(address), std::move(sub_address)});
    for (auto& p : pictures_)
        if (p.id == picture) p.hyperlink = hyperlinks_.size() - 1;
    return hyperlinks_.size() - 1;
}

std::wstring WordDocumentModel::body() const {
    std::wstring out;
    for (size_t i = 0; i < paragraphs_.size(); ++i) out += (i ? L"\r\n" : L"") + paragraphs_[i].text;
    return out;
}

std::wstring WordDocumentModel::html() const {
    std::wstring out = L"<html><body>";
    for (const auto& para : paragraphs_) {
        out += L"<p>";
        for (Id id : para.pictures) {
            // Not null here: a paragraph's picture IDs come only from add_picture, which also
            // files the picture, and none is removed.
            const Picture* pic = picture(id);
            const std::wstring img = L"<img src='" + escaped(pic->source) + L"' border='0'>";
            out += pic->hyperlink ? L"<a href='" + escaped(hyperlinks_[*pic->hyperlink].address) + L"'>" + img + L"</a>" : img;
        }
        out += escaped(para.text) + L"</p>";
    }
    return out + L"</body></html>";
}

std::wstring WordDocumentModel::content_text() const {
    std::wstring out;
    for (const auto& p : paragraphs_) out += p.text + L"\r";
    return out;
}

}  // namespace sim::mapi
