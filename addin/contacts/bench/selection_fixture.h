// The item analysis as a selection change runs it, over the simulated Outlook with the real
// extended-MAPI stand-in, e-mail component and phone-number engine in this process, every
// step in a row (without the toolbar's 400 ms delay and its 50 ms steps), against a toolbar
// that takes what it is shown and draws nothing. The store holds, beside the default items,
// a mail with 10 recipients, a 1 MB HTML body and 5 attachments ("Big figures").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TolvoPNR.h"
#include "addin/contacts/bench/bench_outlook.h"
#include "addin/contacts/item_analysis.h"
#include "addin/contacts/item_rules.h"
#include "addin/contacts/mod_redemption.h"
#include "shared/runtime/guard.h"
#include "sim/outlook/model/fixture.h"

namespace selection_bench {

using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

// A toolbar with every family there, which shows nothing.
class QuietToolbar : public addin::contacts::AnalysisToolbar {
public:
    LateObject item;
    bool step_timer = false;

    LateObject current_item() const override { return item; }
    void enable_step_timer() override { step_timer = true; }
    bool send_file_action_exists() const override { return true; }
    bool has_drop_down() const override { return true; }
    bool has_quick_launch() const override { return true; }
};

// The big mail: a desk's number at its head, the minutes of a meeting, and a signature with
// two more numbers.
inline std::wstring big_mail_fixture() {
    std::wstring body = L"<html><head><title>Figures</title></head><body><p>Dear all, the figures for the "
                        L"quarter are attached; for questions call the desk on +49 30 1234 5678.</p>";
    const std::wstring paragraph =
        L"<p>The meeting went through the <b>figures</b> of every region in turn, and the notes follow "
        L"below in full detail, item by item, as agreed.</p> ";
    while (body.size() < 1024 * 1024) body += paragraph;
    body += L"<p>Anna Berg<br>Phone +46 8 123 456<br>Mobile +46 70 111 2222</p></body></html>";
    std::wstring text = L"[item big]\nfolder = Personal Folders\\Inbox\nkind = mail\nSubject = Big figures\n"
                        L"Body = See the figures.\nBodyFormat = 2\nSent = yes\n"
                        L"sender = Anna Berg <anna.berg@example.com>\n";
    text += L"HTMLBody = " + body + L"\n";
    for (int i = 1; i <= 10; ++i)
        text += L"recipient = Person " + std::to_wstring(i) + L" <person" + std::to_wstring(i) + L"@example.com>\n";
    for (int i = 1; i <= 5; ++i) text += L"attachment = figures" + std::to_wstring(i) + L".xls | data\n";
    return text;
}

class Selection {
public:
    Selection()
        : outlook_(L"SelectionBench", [](sim::outlook::Store& store) { sim::outlook::load_fixture(store, big_mail_fixture()); }) {
        if (!outlook_.ready()) return;
        ComPtr<IOptions> options;
        outlook_.tec()->get_Options(options.put());
        if (options) options->put_AnalyzeEmailBody(VARIANT_TRUE);
    }
    bool ready() const { return outlook_.ready(); }
    contacts_bench::BenchOutlook& outlook() { return outlook_; }

    LateObject item(const std::wstring& folder_role_name, const std::wstring& subject) {
        const LateObject folder = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(folder_id(folder_role_name))});
        const LateObject items = folder.object(L"Items");
        for (long i = 1, n = items.number(L"Count"); i <= n; ++i) {
            const LateObject it = items.object(L"Item", {Variant(i)});
            std::wstring name;
            shared::ignoring_errors([&] { name = it.number(L"Class") == 40 ? it.text(L"FullName") : it.text(L"Subject"); });
            if (name == subject) return it;
        }
        return LateObject();
    }

    // One selection change: a fresh analysis of the item, every step in a row; the time
    // of each step in `step_ms` when given.
    addin::contacts::AnalysisResults analyse(const LateObject& item, std::vector<double>* step_ms = nullptr) {
        toolbar_->item = item;
        cOutlookItemAnalysis analysis;
        analysis.objCurrToolbar = toolbar_;
        int ticks = 0;
        do {
            toolbar_->step_timer = false;
            const LARGE_INTEGER before = counter();
            analysis.DoNextStep();
            if (step_ms) step_ms->push_back(elapsed_ms(before));
        } while (toolbar_->step_timer && ++ticks < 20);
        return analysis.results();
    }

    // The two outside programs' shares of a mail's body step, each measured on its own with
    // the data the analysis hands them: the extended-MAPI library's read of the HTML body
    // (the call and the release of the text it hands back), and the phone-number engine's
    // parse of the body as the add-in passes it on (lower case, after the body tag).
    struct OutsideShare {
        double body_read_ms = 0;
        double engine_parse_ms = 0;
    };
    OutsideShare outside_share(const LateObject& mail) {
        OutsideShare share;
        const modRedemption::Session session = modRedemption::current_session();
        const LateObject parent = mail.object(L"Parent");
        const addin::contacts::rdo::Message message = session.GetMessageFromID(mail.text(L"EntryID"), parent.text(L"StoreID"));
        IDispatch* library_mail = message.dispatch();
        if (!library_mail) return share;
        constexpr DISPID kHTMLBody = 0x17;
        DISPPARAMS none{};
        Variant html;
        LARGE_INTEGER before = counter();
        if (FAILED(library_mail->Invoke(kHTMLBody, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, html.put(),
                                        nullptr, nullptr)))
            return share;
        share.body_read_ms = elapsed_ms(before);
        const std::wstring body = shared::text_of(html);
        before = counter();
        html = Variant();
        share.body_read_ms += elapsed_ms(before);

        ComPtr<IPNRSimpleParser> parser = body_parser();
        if (!parser) return share;
        const kit::com::Bstr text = modAnalyzeEmail::fncGetHTMLBody(body);
        addin::contacts::lower_in_place(text.get(), text.length());
        const kit::com::Bstr country(parse_country()), empty(L"");
        ComPtr<IPNRParseResult> result;
        before = counter();
        parser->Parse(text.get(), empty.get(), empty.get(), country.get(), empty.get(), empty.get(), VARIANT_TRUE, 0,
                      VARIANT_FALSE, result.put());
        result = nullptr;
        share.engine_parse_ms = elapsed_ms(before);
        return share;
    }

private:
    static double elapsed_ms(LARGE_INTEGER before) {
        return 1000.0 * static_cast<double>(counter().QuadPart - before.QuadPart) / frequency();
    }
    ComPtr<IPNRSimpleParser> body_parser() const {
        ComPtr<IDispatch> engine;
        outlook_.tec()->get_PNR(engine.put());
        ComPtr<IPNRLanguage> language = engine ? engine.try_query<IPNRLanguage>() : nullptr;
        ComPtr<IPNRSimpleParser> parser;
        if (language) language->GetParser(nullptr, parser.put());
        return parser;
    }
    std::wstring parse_country() const {
        ComPtr<IOptions> options;
        outlook_.tec()->get_Options(options.put());
        VARIANT_BOOL assume = VARIANT_FALSE;
        kit::com::Bstr name;
        if (options) {
            options->get_AssumeCountry(&assume);
            options->get_CountryName(name.put());
        }
        return addin::contacts::assumed_country(assume != VARIANT_FALSE, name.str());
    }
    static LARGE_INTEGER counter() {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c;
    }
    static double frequency() {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }
    static long folder_id(const std::wstring& name) { return name == L"contacts" ? 10L : 6L; }

    contacts_bench::BenchOutlook outlook_;
    std::shared_ptr<QuietToolbar> toolbar_ = std::make_shared<QuietToolbar>();
};

inline Selection& selection() {
    static Selection held;
    return held;
}

}  // namespace selection_bench
