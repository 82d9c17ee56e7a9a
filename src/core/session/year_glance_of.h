// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year at a glance (output/year_glance.h) from the months a Session holds: what
// View > Year at a Glance shows and the year page of the PDF pack prints.
#pragma once

#include "output/year_glance.h"
#include "session/session.h"

namespace venquil {

// The loaded tax year: the month shown as it is in view, every other month from its
// working copy or saved extract. Asks nothing and changes nothing.
YearGlance GlanceOfYear(const Session& session);

}  // namespace venquil
