// The Settings screen's software update row in the real window against a local signed feed.
import { after } from 'node:test'
import { flowSession } from '../e2e/support/flow_session.mjs'
import { buildDir } from '../e2e/support/paths.mjs'
import { startUpdateFeed } from '../e2e/support/update_feed.mjs'
import { updateFlowTests } from '../e2e/support/update_flows.mjs'

let feed
after(() => feed?.close())
const session = flowSession('window', 'window-updates', {}, async () => {
  feed = await startUpdateFeed('window-updates')
  feed.publish('0.1.14', Buffer.from('the running release'))
  return feed.env
})
updateFlowTests(
  session,
  () => feed,
  () => `${buildDir}/kelvo`,
)
