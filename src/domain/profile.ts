import { z } from 'zod'

export const DEFAULT_PROFILE_ID = 'default'

export const AVATAR_COLORS = ['#E0208B', '#F97316', '#3B82F6', '#22C55E', '#A855F7', '#EAB308'] as const

// Only the id is essential: a profile whose other members were damaged keeps its data
// reachable with a fallback look instead of disappearing from the list.
export const ProfileSchema = z.object({
  id: z.string().min(1),
  name: z.string().catch('Profile'),
  isKids: z.boolean().catch(false),
  avatarColor: z.string().catch(AVATAR_COLORS[0]),
  createdAt: z.number().catch(0),
})
export type Profile = z.output<typeof ProfileSchema>
