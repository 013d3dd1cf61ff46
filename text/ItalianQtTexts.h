// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Has Qt's own texts (the text box's menu, the file dialog, the command
// line's help) speak Italian as the window does, whatever the user's
// locale. Needs the application object; false when no translation is found.
bool installItalianQtTexts();
