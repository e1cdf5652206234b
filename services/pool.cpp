#include "services/pool.h"

void Pool::Awake() {
    if (!Instance) Instance = this;
}

void Pool::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Pool::InitPool() { filled = true; }
