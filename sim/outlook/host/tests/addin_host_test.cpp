// The connection sequence the host drives, seen by add-ins that record every call they
// get through their vtables.
#include <gtest/gtest.h>

#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "kit/com/object.h"
#include "kit/testing/hresult.h"
#include "sim/outlook/host/addin_host.h"

namespace sim::outlook::host {
namespace {

using kit::com::ComPtr;
using Calls = std::vector<std::wstring>;

// An add-in that writes "<name>.<member>" for every call; OnConnection answers as set.
// With Consumer it is also a task-pane consumer.
template <bool Consumer>
class CRecordingAddin : public kit::com::ObjectRoot<CRecordingAddin<Consumer>>,
                        public IDTExtensibility2,
                        public ICustomTaskPaneConsumer {
public:
    using Interfaces = std::conditional_t<Consumer, kit::com::InterfaceList<IDTExtensibility2, ICustomTaskPaneConsumer>,
                                          kit::com::InterfaceList<IDTExtensibility2>>;

    // The call list belongs to the test fixture and is not owned here, so it must outlive the
    // add-in, whose last entry is written on release.
    CRecordingAddin(std::wstring name, Calls* calls, HRESULT connect_result)
        : name_(std::move(name)), calls_(calls), connect_result_(connect_result) {}
    // Puts the end of the object's life in the same list as its calls, so the tests can check that
    // release comes after disconnection.
    void final_release() { calls_->push_back(name_ + L".released"); }

    // The IDispatch members refuse, so a host that called the add-in by name would leave no entry
    // in the list.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // Missing arguments are added to the entry as text. The tests compare whole entries, so a
    // plain "A.OnConnection(1)" also proves that the application, the add-in object and the custom
    // array were all passed.
    STDMETHODIMP OnConnection(IDispatch* application, ext_ConnectMode mode, IDispatch* instance,
                              SAFEARRAY** custom) override {
        std::wstring call = name_ + L".OnConnection(" + std::to_wstring(mode) + L")";
        if (!application) call += L" no application";
        if (!instance) call += L" no add-in object";
        if (!custom || !*custom) call += L" no custom";
        calls_->push_back(call);
        // The entry is written before a failure is returned, so a refused connection still shows
        // up in the list.
        return connect_result_;
    }
    // The mode is part of the entry: the expected "(0)" is ext_dm_HostShutdown, which tells a
    // closing host from a user who unloads the add-in.
    STDMETHODIMP OnDisconnection(ext_DisconnectMode mode, SAFEARRAY** custom) override {
        calls_->push_back(name_ + L".OnDisconnection(" + std::to_wstring(mode) + L")" +
                          (custom && *custom ? L"" : L" no custom"));
        return S_OK;
    }
    STDMETHODIMP OnAddInsUpdate(SAFEARRAY**) override {
        calls_->push_back(name_ + L".OnAddInsUpdate");
        return S_OK;
    }
    STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override {
        calls_->push_back(name_ + L".OnStartupComplete" + (custom && *custom ? L"" : L" no custom"));
        return S_OK;
    }
    STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override {
        calls_->push_back(name_ + L".OnBeginShutdown" + (custom && *custom ? L"" : L" no custom"));
        return S_OK;
    }
    STDMETHODIMP CTPFactoryAvailable(ICTPFactory* factory) override {
        calls_->push_back(name_ + L".CTPFactoryAvailable" + (factory ? L"" : L" no factory"));
        return S_OK;
    }

private:
    std::wstring name_;
    Calls* calls_;
    HRESULT connect_result_;
};

// An object that is no add-in.
class CNotAnAddin : public kit::com::ObjectRoot<CNotAnAddin>, public IPersist {
public:
    using Interfaces = kit::com::InterfaceList<IPersist>;
    // IPersist is there only to give the object some interface; what counts is that a query for
    // IDTExtensibility2 fails.
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
};

// Enough to construct a factory. These tests only hand the factory over and create no pane, so no
// window has to be found.
class NoDocks : public PaneDocks {
public:
    PaneDock* dock_of(IDispatch*) override { return nullptr; }
    IDispatch* application() override { return nullptr; }
};

// The defaults describe a consumer that connects. Tests override from the front: {false} changes
// only the consumer flag, {true, E_FAIL} makes the connection fail.
struct AddinSetup {
    bool consumer = true;
    HRESULT connect_result = S_OK;
};

class AddinHostTest : public ::testing::Test {
protected:
    // Stands in for creation by ProgID. The map is copied into the returned function, but the
    // add-ins get the address of calls_, so the fixture must outlive the host and its add-ins.
    AddinHost::Creator creator(std::map<std::wstring, AddinSetup> addins) {
        return [this, addins](const std::wstring& prog_id, ComPtr<IUnknown>& out) -> HRESULT {
            if (prog_id == L"Not.AnAddin") return kit::com::ComObject<CNotAnAddin>::create(IID_IUnknown, out.put_void());
            auto it = addins.find(prog_id);
            // The code COM gives for an unregistered class, so an unlisted name acts like an
            // add-in whose registration is missing.
            if (it == addins.end()) return REGDB_E_CLASSNOTREG;
            if (it->second.consumer)
                return kit::com::ComObject<CRecordingAddin<true>>::create(IID_IUnknown, out.put_void(), prog_id,
                                                                          &calls_, it->second.connect_result);
            return kit::com::ComObject<CRecordingAddin<false>>::create(IID_IUnknown, out.put_void(), prog_id,
                                                                       &calls_, it->second.connect_result);
        };
    }
    static std::vector<RegisteredAddin> named(std::initializer_list<const wchar_t*> prog_ids) {
        std::vector<RegisteredAddin> list;
        for (const wchar_t* id : prog_ids) list.push_back({id, 3u, L"", L""});
        return list;
    }
    AddinHost::Journal journal() {
        return [this](const std::vector<std::wstring>& fields) { journal_.push_back(fields); };
    }
    // Any object serves as the application: the add-ins here only check one is given.
    IDispatch* application() {
        // Made on first use and then kept, so repeated calls return the same object. The fixture
        // holds the reference; callers get a borrowed pointer.
        if (!application_) {
            EXPECT_HR(kit::com::ComObject<CComAddIn>::create(IID_IDispatch, application_.put_void(),
                                                             RegisteredAddin{L"Stand.In", 3u, L"", L""}),
                      S_OK);
        }
        return application_.get();
    }

    // Kept in the fixture and not in the host, so entries written while the host is being
    // destroyed can still be checked afterwards.
    Calls calls_;
    std::vector<std::vector<std::wstring>> journal_;
    ComPtr<IDispatch> application_;
};

TEST_F(AddinHostTest, HostWithTaskPanesHandsTheFactoryOverBeforeStartupComplete) {
    NoDocks docks;
    ComPtr<ICTPFactory> factory;
    ASSERT_HR(kit::com::ComObject<CCTPFactory>::create(__uuidof(ICTPFactory), factory.put_void(), docks), S_OK);
    {
        // The inner block destroys the host before the comparison. A is a consumer by default; B
        // has only that flag turned off and still connects.
        AddinHost host(application(), factory.get(), journal(), creator({{L"A", {}}, {L"B", {false}}}));
        host.connect(named({L"A", L"B"}));
        host.startup_complete();
        EXPECT_EQ(host.connected_count(), 2u);
        host.shutdown();
    }
    // Connecting goes add-in by add-in: A gets its factory before B is connected. The later steps
    // go phase by phase, so both add-ins see OnBeginShutdown before either is disconnected, and
    // both are disconnected before the first release.
    EXPECT_EQ(calls_, (Calls{L"A.OnConnection(1)", L"A.CTPFactoryAvailable", L"B.OnConnection(1)",
                             L"A.OnStartupComplete", L"B.OnStartupComplete", L"A.OnBeginShutdown",
                             L"B.OnBeginShutdown", L"A.OnDisconnection(0)", L"B.OnDisconnection(0)",
                             L"A.released", L"B.released"}))
        << "B is no task-pane consumer and gets no factory";
}

TEST_F(AddinHostTest, HostWithoutTaskPanesNeverOffersTheFactory) {
    {
        // A is a consumer here, so the missing CTPFactoryAvailable entry is due to the null
        // factory and not to the add-in.
        AddinHost host(application(), nullptr, journal(), creator({{L"A", {}}}));
        host.connect(named({L"A"}));
        host.startup_complete();
    }
    // The host's end shuts the add-ins down as an explicit shutdown does.
    EXPECT_EQ(calls_, (Calls{L"A.OnConnection(1)", L"A.OnStartupComplete", L"A.OnBeginShutdown",
                             L"A.OnDisconnection(0)", L"A.released"}));
}

TEST_F(AddinHostTest, AddinsThatCannotConnectAreLeftOut) {
    {
        AddinHost host(application(), nullptr, journal(),
                       creator({{L"Good", {}}, {L"Refuses", {true, E_FAIL}}}));
        // Three different failures come before the good add-in, which shows that none of them
        // stops the loop: no such class, an object without the add-in interface, and an
        // OnConnection that returns E_FAIL.
        host.connect(named({L"Missing.Addin", L"Not.AnAddin", L"Refuses", L"Good"}));
        host.startup_complete();
        EXPECT_EQ(host.connected_count(), 1u);
        host.shutdown();
        host.shutdown();  // a second shutdown finds nothing to do
    }
    // Refuses is released at once, before Good is connected, and gets no start-up or shutdown
    // calls. The first two names leave no entry, as no recording add-in was made for them. Each
    // shutdown entry appears once despite the second call.
    EXPECT_EQ(calls_, (Calls{L"Refuses.OnConnection(1)", L"Refuses.released", L"Good.OnConnection(1)",
                             L"Good.OnStartupComplete", L"Good.OnBeginShutdown", L"Good.OnDisconnection(0)",
                             L"Good.released"}));
    std::vector<std::wstring> reasons;
    // Keeps only lines whose second field starts with "addin-" and joins that field with the
    // third, the ProgID. Other journal lines, and changes to further fields, do not affect the
    // test.
    for (const auto& line : journal_)
        if (line.size() >= 3 && line[1].rfind(L"addin-", 0) == 0) reasons.push_back(line[1] + L" " + line[2]);
    EXPECT_EQ(reasons, (std::vector<std::wstring>{L"addin-not-created Missing.Addin", L"addin-not-an-addin Not.AnAddin",
                                                  L"addin-connect-failed Refuses", L"addin-connected Good",
                                                  L"addin-disconnected Good"}));
}

}  // namespace
}  // namespace sim::outlook::host
