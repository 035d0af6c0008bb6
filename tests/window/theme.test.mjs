// The theme's shared looks in the real window (WebKitGTK under Xvfb): the same steps as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { themeFlowTests } from '../e2e/support/theme_flows.mjs'

themeFlowTests(flowSession('window', 'window-theme'))
