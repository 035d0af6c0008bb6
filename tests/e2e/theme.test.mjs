// The theme's shared looks in Chromium against the real host (loopback back end) and the fake
// Xtream Codes account.
import { flowSession } from './support/flow_session.mjs'
import { themeFlowTests } from './support/theme_flows.mjs'

themeFlowTests(flowSession('chromium', 'e2e-theme'))
