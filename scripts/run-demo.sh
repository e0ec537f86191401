#!/usr/bin/env bash
# Builds the suite and runs the demo session under Wine. Does all set-up on a fresh Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
. "$root/scripts/wine-session.sh"
wine_session_start "$build"
cd "$build"
ctest -R '^register\.' --output-on-failure >/dev/null
"$build/tools/wine-run" "$build/bin/tolvo-demo.exe"
echo
"$build/tools/wine-run" "$build/bin/tolvo-contacts-demo.exe"
echo
"$build/tools/wine-run" "$build/bin/tolvo-client-link-demo.exe"
echo
mkdir -p "$build/screenshots"
"$build/tools/wine-run" "$build/bin/tolvo-contacts-list-demo.exe" "Z:$build/screenshots/tcx-list.png" \
    "Z:$build/screenshots/tcx-list-ringing.png" "Z:$build/screenshots/tcx-list-menu.png" \
    "Z:$build/screenshots/tcx-combo.png" "Z:$build/screenshots/tcx-list-menu-classic.png" \
    "Z:$build/screenshots/tcx-about-list.png" "Z:$build/screenshots/tcx-about-combo.png"
echo "screenshots: $build/screenshots/tcx-list.png, tcx-list-ringing.png, tcx-list-menu.png, tcx-combo.png," \
    "tcx-list-menu-classic.png, tcx-about-list.png, tcx-about-combo.png"
echo
"$build/tools/wine-run" "$build/bin/tolvo-contacts-pages-demo.exe" "Z:$build/screenshots/tcx-list-page.png" \
    "Z:$build/screenshots/tcx-combo-page.png"
echo "screenshots: $build/screenshots/tcx-list-page.png, tcx-combo-page.png"
echo
"$build/tools/wine-run" "$build/bin/tolvo-addin-demo.exe"
echo
echo "== The simulated Outlook with an add-in's toolbar =="
"$build/tools/wine-run" "$build/bin/outlook-sim-screenshot.exe" "Z:$build/screenshots/host-toolbar.png"
echo "screenshot: $build/screenshots/host-toolbar.png"
echo
echo "== The settings dialog for Outlook and for another host =="
"$build/tools/wine-run" "$build/bin/tolvo-settings-screenshots.exe" "Z:$build/screenshots"
echo "screenshots: $build/screenshots/settings-outlook.png, $build/screenshots/settings-other-host.png"
echo
echo "== The actions dialog's windows =="
"$build/tools/wine-run" "$build/bin/tolvo-actions-screenshots.exe" "Z:$build/screenshots"
echo "screenshots: $build/screenshots/actions-conference.png, actions-match-users.png, actions-send-message.png, actions-add-email.png, actions-about.png"
