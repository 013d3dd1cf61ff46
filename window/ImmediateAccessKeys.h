// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Makes the access keys of the window's buttons click them at once, as the
// mouse does. Qt's own access key holds a button down for 100 ms before it
// clicks (animateClick), which a user feels as lag. Buttons made later are
// not covered: call it once the window holds its buttons.
void clickAtOnceOnAccessKeys(QWidget *window);
