// The texts of actions: captions for a contact (its name, the Outlook contact with the
// host's name and the address, a phone number) and the payment page's address. No COM,
// no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tec::actions {

// Every "%s" of the caption replaced by the display name; "<empty>" for an empty result.
std::wstring ContactCaption(std::wstring_view caption, std::wstring_view display_name);

// The first "%s" replaced by the host name and, when there is an address, the first " X "
// by the address between two blanks.
std::wstring OutlookContactCaption(std::wstring_view caption, std::wstring_view host_name,
                                   std::wstring_view email);

// The number's name (or the action's caption when it has none), a blank, and the number
// to display (or the number to call when that is empty).
std::wstring PhoneCaption(std::wstring_view number_name, std::wstring_view caption, std::wstring_view to_display,
                          std::wstring_view to_call);

// "https://" + host + "/xclick/business=" + the address percent-encoded ("@" is "%40").
// Nothing without a host, or for a host that is not a plain host name (letters, digits,
// "-", "." and an optional ":" port), so the shell is never handed a bare path or a
// different address.
std::optional<std::wstring> PaymentAddress(std::wstring_view host, std::wstring_view email);

}  // namespace tec::actions
