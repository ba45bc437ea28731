// The falling-block game core.
