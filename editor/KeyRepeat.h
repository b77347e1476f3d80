#pragma once

namespace brausewind
{

/** Asks the window system to send the repeats of a held key as presses alone.
    X sends each repeat as a release and a press unless a client asks otherwise
    (XKB's detectable auto-repeat), and the two may arrive apart; this asks for
    this program's own connection to the X server, once. Windows sends no
    release for a repeat, so elsewhere nothing is done. */
void askForKeyRepeatsWithoutReleases();

} // namespace brausewind
