#pragma once

namespace platform {

class AdService;
class Input;
class LocalAdService;
class Renderer;
class Scene;

// A full-screen advert's hold on the game, run by the engine once a frame before
// the scene's ticks. While an advert covers the screen the game's time stands
// still (the time scale it had comes back when the advert closes, and a time
// scale something set going under it is the one that comes back); while the
// advert takes the input (as it covers the game, and in the frame it closed) the
// UI and the components read none. The local service's banner and full-screen
// pictures are drawn as an overlay.
class AdvertOverlay {
public:
    // drawn: the local service behind ads, whose cover and pictures this holds;
    // null for a service that draws nothing (the tests' double).
    AdvertOverlay(AdService& ads, LocalAdService* drawn, Scene& scene, Input& input);
    ~AdvertOverlay();
    AdvertOverlay(const AdvertOverlay&) = delete;
    AdvertOverlay& operator=(const AdvertOverlay&) = delete;

    // After the input is read: delivers the service's answers. False when the
    // advert takes this frame's input, so the UI neither updates nor takes clicks.
    bool Update(float realSeconds);
    // After the UI: keeps the input from the game while the advert takes it and the
    // game's time still while it covers.
    void HoldGame();
    // The banner and the full-screen advert, over the UI (an overlay).
    void Draw(Renderer& renderer);

private:
    void Cover(bool covering);

    AdService& ads_;
    LocalAdService* drawn_;
    Scene& scene_;
    Input& input_;
    bool covered_ = false;  // in this frame, after the answers
    bool inputTaken_ = false;
    float timeScaleUnder_ = 1;  // the time scale to put back when the advert closes
};

}  // namespace platform
