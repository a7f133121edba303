namespace platform { }
