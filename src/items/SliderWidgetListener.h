#ifndef SLIDERWIDGETLISTENER_H
#define SLIDERWIDGETLISTENER_H

// The two sides of the inspector's "Max points" slider as the items see them:
// the sampler keeps the sliders shown for its first path up to date when it
// recomputes that path, and a slider tells its listener when it goes, so
// neither calls the other after it is gone.

class SliderWidgetListener
{
public:
    virtual ~SliderWidgetListener() = default;
    virtual void onSliderDestroyed(void* slider) = 0;
};

class MaxPointsSlider
{
public:
    virtual ~MaxPointsSlider() = default;
    // Values set by the sampler, not by the user: no undo step follows.
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    // Null detaches: the slider then calls no one when it goes.
    virtual void setListener(SliderWidgetListener* listener) = 0;
};

#endif
