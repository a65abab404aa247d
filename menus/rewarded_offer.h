#pragma once
// The two halves every rewarded offer shares: the network test that shows the no-internet bar,
// and showing whichever rewarded format is ready, in the offer's order of preference. With no
// ad service loaded nothing is ever ready, so the offer just leaves its flag raised.
namespace bl::rewarded_offer {

// True when the network is reachable; otherwise shows the no-internet bar and returns false.
bool network_or_bar();

enum class Prefer { rewarded_interstitial, rewarded };

// Shows the preferred rewarded format if one is ready, else the other if ready, else nothing.
void show(Prefer first);

}  // namespace bl::rewarded_offer
