// The type libraries as a caller sees them: for every interface its own members (after
// IDispatch's) in vtable order with their names, DISPIDs, invoke kinds and parameters
// (type and flags), every enumeration with its values, every class with its default and
// source interfaces, and each library's name, compared with tables typed from the member
// tables. A slip in the IDL (a member moved, a DISPID mistyped, a get that became a
// method, a lost [out, retval] or optional flag, a changed parameter type, a class without
// its events, a renamed library) shows here as a got/expected pair.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// One expected member of one interface. Both sides of a comparison are rendered to text by
// member_line, so a row matches only when position, name, DISPID, kind and parameter text all
// agree. The position counts from 1 over the interface's own members, after the IUnknown and
// IDispatch ones are dropped.
struct MemberRow {
    const wchar_t* interface_name;
    int position;
    const wchar_t* member;
    DISPID dispid;
    INVOKEKIND kind;
    // Compared as plain text, so spacing and flag order matter: the flags stand in the order in,
    // out, retval, optional, defaultvalue.
    const wchar_t* params;  // "[in] BSTR, [out, retval] long*", as param_list renders them
};

// The e-mail component's and the two dialog declaration libraries' interfaces.
const MemberRow kComponentMembers[] = {
#include "email_component_members.inc"
};
// The outside libraries the component calls: the client's automation library and the
// phone-number engine's COM face.
const MemberRow kClientMembers[] = {
#include "client_library_members.inc"
};
const MemberRow kEngineMembers[] = {
#include "engine_library_members.inc"
};
// The contacts control library's controls and automation objects.
const MemberRow kContactsMembers[] = {
#include "contacts_library_members.inc"
};

// One expected constant. Keep the rows of one enumeration together and in declaration order:
// expected_enum copies the table order, and enumerations_of drops a repeated name only when it
// follows itself.
struct EnumRow {
    const wchar_t* enumeration;
    const wchar_t* member;
    long value;
};

// One table serves all the libraries. Rows are looked up by enumeration name alone, so a copy of
// an enumeration in another library is held to the same values.
const EnumRow kEnums[] = {
#include "email_component_enums.inc"
#include "client_library_enums.inc"
#include "contacts_library_enums.inc"
};
// The enumerations of the contacts control library.
const wchar_t* const kContactsEnums[] = {L"TApiAttachmentStatus", L"TAppConnectionStatus", L"TAppOnlineStatus",
                                         L"TUserOnlineStatus", L"TCallStatus"};

struct CoclassRow {
    const char* file;  // the library's file
    const wchar_t* coclass;
    const wchar_t* default_interface;  // empty: none
    const wchar_t* source_interface;   // empty: none
};

const CoclassRow kCoclasses[] = {
#include "coclasses.inc"
};

// Turns each UTF-16 unit below 0x80 into a char and each other one into '?', so the report stays
// plain ASCII.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

const char* kind_name(INVOKEKIND kind) {
    switch (kind) {
        case INVOKE_FUNC: return "method";
        case INVOKE_PROPERTYGET: return "propget";
        case INVOKE_PROPERTYPUT: return "propput";
        case INVOKE_PROPERTYPUTREF: return "propputref";
    }
    // Reached only for a value that is none of the four enumerators, which then shows as "?" in
    // the line and not as a wrong kind.
    return "?";
}

// The one format for actual and expected members, so a change here keeps both sides alike.
// Position 2, name Count, DISPID 3, a propget with one parameter gives "2 Count id 3 propget
// ([out, retval] long*)".
std::string member_line(int position, const std::wstring& name, DISPID dispid, INVOKEKIND kind,
                        const std::wstring& params) {
    return std::to_string(position) + " " + narrow(name) + " id " + std::to_string(dispid) + " " + kind_name(kind) +
           " (" + narrow(params) + ")";
}

std::string enum_line(const std::wstring& name, long value) { return narrow(name) + " = " + std::to_string(value); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "    " + line + "\n";
    return out.empty() ? "    (none)\n" : out;
}

// Compares line by line, so the report names the first member that differs, then shows
// both lists whole.
void expect_same_lines(const std::string& what, const std::vector<std::string>& got,
                       const std::vector<std::string>& expected) {
    if (got == expected) return;
    std::string first;
    // Runs to the longer of the two lists, so a missing or surplus tail is reported against
    // "(nothing)". With got {a, b} and expected {a, c, b} the report names entry 2: got "b",
    // expected "c".
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        if (g != e) {
            first = "entry " + std::to_string(i + 1) + ": got \"" + g + "\", expected \"" + e + "\"";
            break;
        }
    }
    // A non-fatal failure: the calling test goes on to its next interface or enumeration, and one
    // run shows all the differences.
    ADD_FAILURE() << what << ": " << first << "\n  got:\n" << joined(got) << "  expected:\n" << joined(expected);
}

// A type info may list the inherited IUnknown and IDispatch methods beside the interface's own.
// own_members drops them by name, so an own member with one of these names would be dropped too.
const std::set<std::wstring> kDispatchBaseMembers = {L"QueryInterface", L"AddRef",        L"Release", L"GetTypeInfoCount",
                                                     L"GetTypeInfo",    L"GetIDsOfNames", L"Invoke"};

// Holds a TYPEATTR and gives it back to the type info that handed it out. The ITypeInfo pointer is
// borrowed without AddRef, so the type info must outlive this object. After a failed hr() the
// attribute pointer is null and must not be followed.
class TypeAttr {
public:
    explicit TypeAttr(ITypeInfo* info) : info_(info) { hr_ = info_->GetTypeAttr(&attr_); }
    ~TypeAttr() {
        if (attr_) info_->ReleaseTypeAttr(attr_);
    }
    // A copy would release the same TYPEATTR twice.
    TypeAttr(const TypeAttr&) = delete;
    TypeAttr& operator=(const TypeAttr&) = delete;
    HRESULT hr() const { return hr_; }
    const TYPEATTR* operator->() const { return attr_; }

private:
    ITypeInfo* info_;
    TYPEATTR* attr_ = nullptr;
    HRESULT hr_;
};

// The same holder for the FUNCDESC of the function at a zero-based index: borrowed type info, null
// descriptor on failure, release in the destructor.
class FuncDesc {
public:
    FuncDesc(ITypeInfo* info, UINT index) : info_(info) { hr_ = info_->GetFuncDesc(index, &desc_); }
    ~FuncDesc() {
        if (desc_) info_->ReleaseFuncDesc(desc_);
    }
    FuncDesc(const FuncDesc&) = delete;
    FuncDesc& operator=(const FuncDesc&) = delete;
    HRESULT hr() const { return hr_; }
    const FUNCDESC* operator->() const { return desc_; }

private:
    ITypeInfo* info_;
    FUNCDESC* desc_ = nullptr;
    HRESULT hr_;
};

// The same holder for a VARDESC, which describes one constant when the type info is an
// enumeration.
class VarDesc {
public:
    VarDesc(ITypeInfo* info, UINT index) : info_(info) { hr_ = info_->GetVarDesc(index, &desc_); }
    ~VarDesc() {
        if (desc_) info_->ReleaseVarDesc(desc_);
    }
    VarDesc(const VarDesc&) = delete;
    VarDesc& operator=(const VarDesc&) = delete;
    HRESULT hr() const { return hr_; }
    const VARDESC* operator->() const { return desc_; }

private:
    ITypeInfo* info_;
    VARDESC* desc_ = nullptr;
    HRESULT hr_;
};

// The result code is not looked at: when the call fails, the holder stays null and the name comes
// back as an empty string, which then shows up as a mismatch in the comparison.
std::wstring member_name(ITypeInfo* info, MEMBERID id) {
    Bstr name;
    info->GetDocumentation(id, name.put(), nullptr, nullptr, nullptr);
    return name.str();
}

// MEMBERID_NIL asks GetDocumentation for the name of the type itself and not of a member.
std::wstring type_name(ITypeInfo* info) { return member_name(info, MEMBERID_NIL); }

// Renders a type as IDL-like text by following the descriptor inwards. A pointer to a pointer to
// VT_DISPATCH recurses twice and comes back as "IDispatch**"; a safe array wraps its element type
// in the same way.
std::wstring type_text(ITypeInfo* info, const TYPEDESC& type) {
    switch (type.vt) {
        case VT_PTR: return type_text(info, *type.lptdesc) + L"*";
        case VT_SAFEARRAY: return L"SAFEARRAY(" + type_text(info, *type.lptdesc) + L")";
        // The descriptor holds only a reference handle, meaningful to this type info. Resolving it
        // gives the name of the interface, enumeration or alias, so a parameter switched to
        // another declared type is noticed.
        case VT_USERDEFINED: {
            ComPtr<ITypeInfo> ref;
            if (FAILED(info->GetRefTypeInfo(type.hreftype, ref.put()))) return L"(unknown type)";
            return type_name(ref.get());
        }
        case VT_I2: return L"short";
        case VT_I4: return L"long";
        case VT_INT: return L"int";
        case VT_UI4: return L"ULONG";
        case VT_R8: return L"double";
        case VT_DATE: return L"DATE";
        case VT_BSTR: return L"BSTR";
        case VT_BOOL: return L"VARIANT_BOOL";
        case VT_VARIANT: return L"VARIANT";
        case VT_DISPATCH: return L"IDispatch";
        case VT_UNKNOWN: return L"IUnknown";
        case VT_HRESULT: return L"HRESULT";
        case VT_VOID: return L"void";
        // A type without a name here still gets distinct text from its number, such as "vt17" for
        // VT_UI1, so a change to or from it is not lost.
        default: return L"vt" + std::to_wstring(type.vt);
    }
}

// Each parameter as "[flags] type": in, out, retval, optional, defaultvalue.
std::wstring param_list(ITypeInfo* info, const FUNCDESC& desc) {
    std::wstring out;
    for (SHORT i = 0; i < desc.cParams; ++i) {
        const ELEMDESC& param = desc.lprgelemdescParam[i];
        const USHORT flags = param.paramdesc.wParamFlags;
        std::wstring flag_text;
        // The array order fixes the order of the flags in the text. Flags PARAMFLAG_FOUT (2) and
        // PARAMFLAG_FRETVAL (8) together are 10 and give "out, retval"; a parameter without flags
        // gives "[]".
        const std::pair<USHORT, const wchar_t*> names[] = {{PARAMFLAG_FIN, L"in"},
                                                           {PARAMFLAG_FOUT, L"out"},
                                                           {PARAMFLAG_FRETVAL, L"retval"},
                                                           {PARAMFLAG_FOPT, L"optional"},
                                                           {PARAMFLAG_FHASDEFAULT, L"defaultvalue"}};
        for (const auto& [bit, name] : names)
            if (flags & bit) flag_text += (flag_text.empty() ? L"" : L", ") + std::wstring(name);
        if (!out.empty()) out += L", ";
        out += L"[" + flag_text + L"] " + type_text(info, param.tdesc);
    }
    return out;
}

// The members an interface adds to IDispatch, in vtable order. A dual interface is read
// through its vtable part; a dispinterface lists its methods in declaration order.
std::vector<std::string> own_members(ITypeInfo* listed) {
    ComPtr<ITypeInfo> info(listed);
    {
        // Scoped so that the attributes of the listed type are given back before those of the type
        // info finally chosen are read below.
        TypeAttr attr(listed);
        if (FAILED(attr.hr())) return {"(no type attributes)"};
        // A dual interface appears in the library as a dispinterface. Only its vtable part carries
        // the real signatures, with HRESULT results and [out, retval] parameters, so the reading
        // moves over to that part.
        if (attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL)) {
            HREFTYPE vtable_part = 0;
            ComPtr<ITypeInfo> part;
            // Index -1 is the documented way to ask a dual dispinterface for its matching vtable
            // interface. A failure becomes a one-line list, which the comparison then prints as
            // the actual content.
            if (FAILED(listed->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable_part)) ||
                FAILED(listed->GetRefTypeInfo(vtable_part, part.put())))
                return {"(no vtable part of the dual interface)"};
            info = part;
        }
    }
    TypeAttr attr(info.get());
    // Keeps the vtable offset beside the rendered parts, because sorting has to come before the
    // position numbers are given.
    struct Found {
        SHORT slot;
        std::wstring name;
        DISPID id;
        INVOKEKIND kind;
        std::wstring params;
    };
    std::vector<Found> found;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FuncDesc desc(info.get(), i);
        if (FAILED(desc.hr())) return {"(member " + std::to_string(i) + " unreadable)"};
        std::wstring name = member_name(info.get(), desc->memid);
        if (kDispatchBaseMembers.count(name)) continue;
        // Names and parameters are copied into strings here, since the descriptor is released at
        // the end of each pass.
        found.push_back({desc->oVft, name, desc->memid, desc->invkind, param_list(info.get(), *desc.operator->())});
    }
    // Orders by vtable offset, whatever order the type info lists its functions in: offsets 64,
    // 56, 72 become 56, 64, 72. A pure dispinterface has no vtable slots of its own to sort by and
    // keeps its listing order.
    if (attr->typekind == TKIND_INTERFACE)
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.slot < b.slot; });
    std::vector<std::string> lines;
    // Positions are given after filtering and sorting, so the first own member is 1 even though
    // the IDispatch methods come before it in the vtable.
    for (const auto& f : found)
        lines.push_back(member_line(static_cast<int>(lines.size()) + 1, f.name, f.id, f.kind, f.params));
    return lines;
}

std::vector<std::string> enum_members(ITypeInfo* info) {
    TypeAttr attr(info);
    std::vector<std::string> lines;
    for (UINT i = 0; i < attr->cVars; ++i) {
        VarDesc desc(info, i);
        // The order of the tests matters: the descriptor is null after a failure, and lpvarValue
        // is the valid union member only for VAR_CONST. An odd entry still takes a line, so those
        // after it keep their places.
        if (FAILED(desc.hr()) || desc->varkind != VAR_CONST || !desc->lpvarValue) {
            lines.push_back("(member " + std::to_string(i) + " is not a constant)");
            continue;
        }
        VARIANT value;
        // VariantChangeType clears its destination before writing, so the VARIANT has to be
        // initialised first.
        VariantInit(&value);
        // Brings constants stored in another numeric type to a 32-bit long, the type of the
        // table's values, so that only the number is compared.
        const bool is_long = SUCCEEDED(VariantChangeType(&value, desc->lpvarValue, 0, VT_I4));
        lines.push_back(is_long ? enum_line(member_name(info, desc->memid), V_I4(&value))
                                : narrow(member_name(info, desc->memid)) + " = (not a number)");
        VariantClear(&value);
    }
    return lines;
}

// Taking the array by reference lets the compiler deduce its length, so the tables need no
// separate count. Rows are appended in table order with the position typed in the row, so a
// misplaced row shows as a difference.
template <size_t N>
void add_rows(const MemberRow (&rows)[N], const std::wstring& interface_name, std::vector<std::string>& lines) {
    for (const auto& row : rows)
        if (interface_name == row.interface_name)
            lines.push_back(member_line(row.position, row.member, row.dispid, row.kind, row.params));
}

// Searches all four tables by name, because a library can carry copies of another's interfaces. An
// interface must therefore stand in one table only, or its rows would be joined into one list. An
// empty result means that no table knows the name.
std::vector<std::string> expected_members(const std::wstring& interface_name) {
    std::vector<std::string> lines;
    add_rows(kComponentMembers, interface_name, lines);
    add_rows(kClientMembers, interface_name, lines);
    add_rows(kEngineMembers, interface_name, lines);
    add_rows(kContactsMembers, interface_name, lines);
    return lines;
}

std::vector<std::string> expected_enum(const std::wstring& enumeration) {
    std::vector<std::string> lines;
    for (const auto& row : kEnums)
        if (enumeration == row.enumeration) lines.push_back(enum_line(row.member, row.value));
    return lines;
}

// The parameter of the test suite: one library file, its expected internal name, and what must be
// found in it.
struct Library {
    const char* file;  // in the build's generated folder
    const wchar_t* name;
    // Interfaces and enumerations of the tables that this library must hold; it may hold
    // copies of others (the actions declarations carry the contact types they use), which
    // are checked against the same tables.
    std::vector<std::wstring> interfaces;
    std::vector<std::wstring> enumerations;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the file name for the
// parameter.
void PrintTo(const Library& library, std::ostream* os) { *os << library.file; }

// The interfaces of a table; of the component's, those that are no dialog entries.
template <size_t N>
std::vector<std::wstring> interfaces_of(const MemberRow (&rows)[N], bool skip_dialogs = false) {
    std::vector<std::wstring> names;
    for (const auto& row : rows) {
        const std::wstring name = row.interface_name;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        if (skip_dialogs && name.rfind(L"IDlg", 0) == 0) continue;
        // Each interface has one row per member, so its name is taken once, at its first
        // appearance.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// The client library's enumerations are the ones named TClient...; the contacts library's
// are listed; the e-mail component's are the others.
std::vector<std::wstring> enumerations_of(bool client) {
    std::vector<std::wstring> names;
    for (const auto& row : kEnums) {
        const bool of_client = std::wstring(row.enumeration).rfind(L"TClient", 0) == 0;
        // The lambda compares text through std::wstring; comparing the two pointers would test
        // addresses.
        const bool of_contacts = std::find_if(std::begin(kContactsEnums), std::end(kContactsEnums), [&](const wchar_t* n) {
                                     return std::wstring(n) == row.enumeration;
                                 }) != std::end(kContactsEnums);
        if (of_contacts) continue;
        // Checks only the last name taken, which is enough while an enumeration's rows are
        // adjacent. A split group would merely have its presence checked twice.
        if (of_client == client && (names.empty() || names.back() != row.enumeration)) names.push_back(row.enumeration);
    }
    return names;
}

std::vector<Library> libraries() {
    // The component's table also holds the dialog interfaces, which live in the two declaration
    // libraries below. They are skipped here and named there by hand, otherwise the component
    // library would be reported as lacking them.
    return {{"TolvoEmailComponent.tlb", L"TOLVOEMAILCOMPONENTLib", interfaces_of(kComponentMembers, true),
             enumerations_of(false)},
            {"dlgs-emailsettings-lib.tlb", L"Tolvo4OfficeDeclarationDlgSettings", {L"IDlgOptions", L"IDlgOptions2"}, {}},
            {"dlgs-actions-lib.tlb", L"Tolvo4OfficeDeclarationDlgActions", {L"IDlgActions"}, {}},
            {"Tolvo4COM.tlb", L"TOLVO4COMLib", interfaces_of(kClientMembers), enumerations_of(true)},
            {"TolvoPNR.tlb", L"TolvoPNR", interfaces_of(kEngineMembers), {}},
            {"TolvoContactsX.tlb", L"TCXLib", interfaces_of(kContactsMembers),
             std::vector<std::wstring>(std::begin(kContactsEnums), std::end(kContactsEnums))}};
}

class TypeLibrary : public ::testing::TestWithParam<Library> {
protected:
    void SetUp() override {
        std::string path = std::string(TOLVO_BINARY_DIR) + "/generated/" + GetParam().file;
        std::replace(path.begin(), path.end(), '/', '\\');
        const std::wstring wide(path.begin(), path.end());
        // REGKIND_NONE loads the file without touching the registry, so these tests neither need
        // nor change a registration.
        ASSERT_HR(S_OK, LoadTypeLibEx(wide.c_str(), REGKIND_NONE, lib_.put())) << path;
    }

    // Name and type information of every entry of some kinds.
    std::map<std::wstring, ComPtr<ITypeInfo>> entries(std::initializer_list<TYPEKIND> kinds) {
        std::map<std::wstring, ComPtr<ITypeInfo>> out;
        for (UINT i = 0; i < lib_->GetTypeInfoCount(); ++i) {
            TYPEKIND kind;
            if (FAILED(lib_->GetTypeInfoType(i, &kind))) continue;
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
            ComPtr<ITypeInfo> info;
            if (FAILED(lib_->GetTypeInfo(i, info.put()))) continue;
            out[type_name(info.get())] = info;
        }
        return out;
    }

    ComPtr<ITypeLib> lib_;
};

// Checks both ways: each required interface must be in the library, and each interface in the
// library must have table rows. The second half also covers copies that the library's own list
// does not name.
TEST_P(TypeLibrary, EveryInterfaceHasExactlyTheTableMembersInOrder) {
    const auto found = entries({TKIND_DISPATCH, TKIND_INTERFACE});
    for (const auto& name : GetParam().interfaces)
        EXPECT_TRUE(found.count(name)) << narrow(name) << " is missing from " << GetParam().file;
    for (const auto& [name, info] : found) {
        const auto expected = expected_members(name);
        // Without rows there is nothing to compare. The actual members are printed in the table's
        // terms, which shows what the missing rows have to say.
        if (expected.empty()) {
            ADD_FAILURE() << narrow(name) << " is in " << GetParam().file
                          << " but not in the member table; its members:\n" << joined(own_members(info.get()));
            continue;
        }
        expect_same_lines(narrow(name) + " in " + GetParam().file, own_members(info.get()), expected);
    }
}

// Works like the interface test, with the shared enumeration table: required names must be
// present, and each enumeration found must match in values and order.
TEST_P(TypeLibrary, EveryEnumerationHasExactlyTheTableValuesInOrder) {
    const auto found = entries({TKIND_ENUM});
    for (const auto& name : GetParam().enumerations)
        EXPECT_TRUE(found.count(name)) << narrow(name) << " is missing from " << GetParam().file;
    for (const auto& [name, info] : found) {
        const auto expected = expected_enum(name);
        if (expected.empty()) {
            ADD_FAILURE() << narrow(name) << " is in " << GetParam().file
                          << " but not in the enumeration table; its values:\n" << joined(enum_members(info.get()));
            continue;
        }
        expect_same_lines(narrow(name) + " in " + GetParam().file, enum_members(info.get()), expected);
    }
}

TEST_P(TypeLibrary, HasItsNameAndVersionOne) {
    Bstr name;
    // Index -1 stands for the library itself, not for one of its types.
    ASSERT_HR(S_OK, lib_->GetDocumentation(-1, name.put(), nullptr, nullptr, nullptr));
    EXPECT_EQ(narrow(name.str()), narrow(GetParam().name));
    TLIBATTR* attr = nullptr;
    ASSERT_HR(S_OK, lib_->GetLibAttr(&attr));
    // EXPECT and not ASSERT: a fatal check would return from the test before the attributes are
    // released below.
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    lib_->ReleaseTLibAttr(attr);
}

// "<coclass>: default <interface>, source <interface>" for a class, from its type info.
std::string coclass_line(ITypeInfo* info) {
    TypeAttr attr(info);
    std::wstring default_name, source_name;
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        ComPtr<ITypeInfo> implemented;
        // The calls run left to right and stop at the first failure, because each needs what the
        // one before it delivered. An interface that cannot be resolved is skipped, and its name
        // stays empty in the line.
        if (FAILED(info->GetImplTypeFlags(i, &flags)) || FAILED(info->GetRefTypeOfImplType(i, &ref)) ||
            FAILED(info->GetRefTypeInfo(ref, implemented.put())))
            continue;
        // Only default entries count. Flags 1 (default) set the default interface, 3 (default and
        // source) set the source interface, and 0 or 2 are passed over.
        if (!(flags & IMPLTYPEFLAG_FDEFAULT)) continue;
        (flags & IMPLTYPEFLAG_FSOURCE ? source_name : default_name) = type_name(implemented.get());
    }
    return narrow(type_name(info)) + ": default " + narrow(default_name) + ", source " + narrow(source_name);
}

TEST_P(TypeLibrary, EveryClassHasItsDefaultAndSourceInterfaces) {
    std::vector<std::string> got, expected;
    for (const auto& [name, info] : entries({TKIND_COCLASS})) got.push_back(coclass_line(info.get()));
    // Both lists are sorted as finished lines, so the table may list the classes in any order. A
    // library without classes and without rows compares two empty lists and passes.
    std::sort(got.begin(), got.end());
    for (const auto& row : kCoclasses)
        if (std::string(row.file) == GetParam().file)
            expected.push_back(narrow(row.coclass) + ": default " + narrow(row.default_interface) + ", source " +
                               narrow(row.source_interface));
    std::sort(expected.begin(), expected.end());
    expect_same_lines(std::string("classes of ") + GetParam().file, got, expected);
}

// Runs each test of the suite once per library, with a readable suffix in place of an index.
INSTANTIATE_TEST_SUITE_P(Idl, TypeLibrary, ::testing::ValuesIn(libraries()),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             std::string name = info.param.file;
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, and the names must differ. "dlgs-actions-lib.tlb"
                             // loses its extension here and becomes "dlgs_actions_lib" below.
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
