/*
 * Registers the view with the queue and the frenzy when constructed and removes it when destroyed,
 * so whichever was given must outlive the view.
 */
#include "gameplay/views/CoInterfaceView.h"

#include "game/core/FervoFrenzy.h"
#include "game/core/Observable.h"

namespace Zazi::RivoriApp {

CoInterfaceView::CoInterfaceView(VududaDezor::FervoFrenzy* frenzy, RivoriCore::Observable* queue)
    : mFrenzy(frenzy), mQueue(queue) {
    if (mQueue) mQueue->AddObserver(this);
    if (mFrenzy) mFrenzy->AddObserver(this, 1);
}

CoInterfaceView::~CoInterfaceView() {
    if (mQueue) mQueue->RemoveObserver(this);
    if (mFrenzy) mFrenzy->RemoveObserver(this, 1);
}

} // namespace Zazi::RivoriApp
