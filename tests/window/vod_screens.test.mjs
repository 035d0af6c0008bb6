// The Movies, Series, detail and Recently Added screens in the real window (WebKitGTK under
// Xvfb): the same steps as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { vodFlowTests, vodMediaFolder } from '../e2e/support/vod_flows.mjs'

vodFlowTests(flowSession('window', 'window-vod', { mediaDir: vodMediaFolder() }))
