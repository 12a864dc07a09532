#include "MainViewController.h"

MainViewController::MainViewController() = default;

void MainViewController::refreshViewController() { }
