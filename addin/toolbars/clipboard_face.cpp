/*
 * Puts a button's face on the clipboard in forms a toolbar button can paste, and saves and
 * restores what the clipboard held before. subPasteFaceAndMask takes the bitmap out of the
 * picture, has fncCreateMaskBitmap derive the mask and writes the face as CF_DIB;
 * subCopyFaceAndMaskToClipboard then reads that CF_DIB back and adds the two Office formats. The
 * second step needs the first to have closed the clipboard with the face still on it. A
 * ClipboardKeeper must be made before subPasteFaceAndMask, which empties the clipboard, and must
 * outlive the paste, because its destructor empties it again.
 */
#include "addin/toolbars/clipboard_face.h"

#include <olectl.h>

#include <cstring>

#include "kit/com/com_ptr.h"
#include "kit/win/clipboard.h"

namespace addin::toolbars {

namespace {

// SetClipboardData requires a block that was allocated as moveable.
constexpr UINT kGlobalFlags = GMEM_MOVEABLE | GMEM_SHARE;  // 0x2002

// A memory block handed to the clipboard, freed unless the clipboard took it.
class GlobalBlock {
public:
    explicit GlobalBlock(SIZE_T size) : block_(GlobalAlloc(kGlobalFlags | GMEM_ZEROINIT, size)) {}
    ~GlobalBlock() {
        if (block_) GlobalFree(block_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const noexcept { return block_; }
    // Only the lock is checked, so the caller must keep at + size within the allocated size.
    bool fill(const void* bytes, SIZE_T size, SIZE_T at = 0) {
        const kit::win::GlobalLockScope target(block_);
        if (!target.data()) return false;
        std::memcpy(target.data() + at, bytes, size);
        return true;
    }
    void set_as(UINT format) {
        // After a successful SetClipboardData the system owns the block, and dropping the handle
        // keeps the destructor from freeing it. After a failure the block is still ours to free.
        if (block_ && SetClipboardData(format, block_)) block_ = nullptr;
    }

private:
    HGLOBAL block_;
};

// CF_HDROP shares the case list with the rejected formats but is the one that yields true, since
// its data is a memory block. Formats outside the list pass unless they lie in the GDI-object or
// private range, so text and registered formats are kept.
bool copyable_format(UINT format) {
    switch (format) {
        case CF_BITMAP:
        case CF_PALETTE:
        case CF_METAFILEPICT:
        case CF_ENHMETAFILE:
        case CF_DSPBITMAP:
        case CF_DSPMETAFILEPICT:
        case CF_DSPENHMETAFILE:
        case CF_OWNERDISPLAY:
        case CF_HDROP:
            return format == CF_HDROP;
        default:
            return !(format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) &&
                   !(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST);
    }
}

// The clipboard keeps ownership of the handle, so the bytes are copied out while it is open. Data
// that cannot be locked gives an empty result, which the callers skip.
std::vector<BYTE> block_bytes(HANDLE data) {
    const kit::win::GlobalLockScope source(data);
    if (!source.data()) return {};
    return std::vector<BYTE>(source.data(), source.data() + source.size());
}

// The face's bitmap as a packed device-independent bitmap (header, colours, bits).
std::vector<BYTE> packed_dib(HBITMAP bitmap, HDC dc) {
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info)) return {};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit units: a width of 5 needs 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes for 15 bytes of colour.
    const SIZE_T stride = ((static_cast<SIZE_T>(info.bmWidth) * 24 + 31) / 32) * 4;
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<SIZE_T>(info.bmHeight));
    std::vector<BYTE> bytes(sizeof header + header.biSizeImage);
    std::memcpy(bytes.data(), &header, sizeof header);
    // A 24-bit bitmap has no colour table, so the bits start directly behind the header. The
    // positive height asks for the rows bottom-up.
    if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), bytes.data() + sizeof header,
                   reinterpret_cast<BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS))
        return {};
    return bytes;
}

// The clipboard's CF_DIB copied as "Toolbar Button Face"; the mask's bits behind its
// 40-byte header and two-entry colour table as "Toolbar Button Mask".
void subCopyFaceAndMaskToClipboard(HDC dc, HBITMAP mask) {
    BITMAP info{};
    if (!GetObjectW(mask, sizeof info, &info) || info.bmBitsPixel != 1 || info.bmWidth < 1 || info.bmHeight < 1)
        return;
    // The clipboard is opened but not emptied, because the CF_DIB put there just before is the
    // source of the face and has to remain.
    kit::win::OpenClipboardScope clipboard;
    if (!clipboard.is_open()) return;
    const UINT face_format = RegisterClipboardFormatW(L"Toolbar Button Face");
    const UINT mask_format = RegisterClipboardFormatW(L"Toolbar Button Mask");
    if (IsClipboardFormatAvailable(CF_DIB)) {
        const std::vector<BYTE> face = block_bytes(GetClipboardData(CF_DIB));
        if (!face.empty()) {
            GlobalBlock copy(face.size());
            if (copy.fill(face.data(), face.size())) copy.set_as(face_format);
        }
    }
    // For a 1-bit bitmap GetDIBits also writes a two-entry colour table behind the header, so the
    // structure must have room for it.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mono{};
    mono.header.biSize = sizeof mono.header;
    mono.header.biWidth = info.bmWidth;
    mono.header.biHeight = info.bmHeight;
    mono.header.biPlanes = 1;
    mono.header.biBitCount = 1;
    mono.header.biCompression = BI_RGB;
    const SIZE_T stride = ((static_cast<SIZE_T>(info.bmWidth) + 31) / 32) * 4;
    const SIZE_T image = stride * static_cast<SIZE_T>(info.bmHeight);
    std::vector<BYTE> bits(image);
    if (!GetDIBits(dc, mask, 0, static_cast<UINT>(info.bmHeight), bits.data(), reinterpret_cast<BITMAPINFO*>(&mono),
                   DIB_RGB_COLORS))
        return;
    // A 16 by 16 mask has a stride of 4 and 64 bytes of bits; they start at offset 48, after the
    // header and colour table, in a block of 114 bytes whose tail stays zero.
    GlobalBlock block(image + 50);
    if (block.fill(&mono, sizeof mono) && block.fill(bits.data(), image, sizeof mono)) block.set_as(mask_format);
}

// The screen's device context for the life of the holder.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

using UniquePalette = kit::win::UniqueHandle<HPALETTE, kit::win::GdiObjectTraits<HPALETTE>>;

}  // namespace

ClipboardKeeper::ClipboardKeeper() {
    kit::win::OpenClipboardScope clipboard;
    if (!clipboard.is_open()) return;
    // Set even when nothing could be copied, so that an empty clipboard is put back as empty.
    taken_ = true;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (!copyable_format(format)) continue;
        std::vector<BYTE> bytes = block_bytes(GetClipboardData(format));
        if (!bytes.empty()) saved_.push_back({format, std::move(bytes)});
    }
}

ClipboardKeeper::~ClipboardKeeper() {
    // If the clipboard could not be opened at the start, nothing was saved, and emptying it now
    // would lose the user's data.
    if (!taken_) return;
    kit::win::OpenClipboardScope clipboard;
    if (!clipboard.is_open() || !EmptyClipboard()) return;
    for (const Saved& saved : saved_) {
        GlobalBlock block(saved.bytes.size());
        if (block.fill(saved.bytes.data(), saved.bytes.size())) block.set_as(saved.format);
    }
}

kit::win::UniqueBitmap fncCreateMaskBitmap(HBITMAP bitmap, COLORREF transparent, HDC dc, HPALETTE palette) {
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info)) return {};
    if (info.bmWidth < 1 || info.bmHeight < 1 || info.bmWidth > 30000 || info.bmHeight > 30000) return {};
    kit::win::UniqueDc source(CreateCompatibleDC(dc));
    kit::win::UniqueDc target(CreateCompatibleDC(dc));
    if (!source || !target) return {};
    kit::win::UniqueBitmap mask(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
    if (!mask) return {};
    // The old palette is selected back before returning, because the caller may delete this one
    // and a palette must not be deleted while a device context holds it.
    HPALETTE old_palette = palette ? SelectPalette(source.get(), palette, TRUE) : nullptr;
    if (palette) RealizePalette(source.get());
    {
        // This scope deselects both bitmaps before the mask is returned; GetDIBits later needs a
        // bitmap that is not selected into a device context.
        kit::win::SelectedObject face(source.get(), bitmap);
        kit::win::SelectedObject mono(target.get(), mask.get());
        // A blit from colour to monochrome turns pixels of the source's background colour white
        // and the others black, which makes the mask without a pixel loop.
        SetBkColor(source.get(), transparent);
        SetTextColor(source.get(), RGB(255, 255, 255));
        BitBlt(target.get(), 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    if (old_palette) SelectPalette(source.get(), old_palette, TRUE);
    return mask;
}

void subPasteFaceAndMask(IDispatch* face, COLORREF transparent) {
    kit::com::ComPtr<IPicture> picture;
    if (!face || FAILED(face->QueryInterface(IID_IPicture, picture.put_void())) || !picture) return;
    SHORT type = PICTYPE_UNINITIALIZED;
    OLE_HANDLE handle = 0;
    if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)) || !handle)
        return;
    // The bitmap still belongs to the picture, so `picture` has to stay alive until the last use
    // of it.
    const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    ScreenDc screen;
    if (!screen.get()) return;
    OLE_HANDLE picture_palette = 0;
    picture->get_hPal(&picture_palette);
    UniquePalette halftone;
    HPALETTE palette = reinterpret_cast<HPALETTE>(static_cast<UINT_PTR>(picture_palette));
    if (!palette) {
        halftone.reset(CreateHalftonePalette(screen.get()));
        palette = halftone.get();
    }
    COLORREF colour = transparent;
    if (FAILED(OleTranslateColor(transparent, palette, &colour))) colour = transparent;
    // A palette-relative reference only matters for faces of 256 colours or fewer.
    BITMAP face_info{};
    if (GetObjectW(bitmap, sizeof face_info, &face_info) && face_info.bmBitsPixel > 8) colour = transparent;
    kit::win::UniqueBitmap mask = fncCreateMaskBitmap(bitmap, colour, screen.get(), palette);
    // Mask and face bits are both made before the clipboard is opened, which keeps the time it is
    // held short.
    const std::vector<BYTE> dib = packed_dib(bitmap, screen.get());
    {
        kit::win::OpenClipboardScope clipboard;
        if (!clipboard.is_open() || !EmptyClipboard()) return;
        if (!dib.empty()) {
            GlobalBlock block(dib.size());
            if (block.fill(dib.data(), dib.size())) block.set_as(CF_DIB);
        }
    }
    if (mask) subCopyFaceAndMaskToClipboard(screen.get(), mask.get());
}

}  // namespace addin::toolbars
