import { z } from 'zod'

export const LastPlayedChannelSchema = z.object({ url: z.string(), name: z.string() })
export type LastPlayedChannel = z.output<typeof LastPlayedChannelSchema>
