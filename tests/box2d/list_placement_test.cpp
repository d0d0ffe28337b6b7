// A body or joint moved within the engine's lists leaves the world as if the
// items had been made in the order the lists then give: the same lists, each
// body's joints in the same order, and the same steps.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A ground, a row of boxes over it, and joints between neighbours and to the
// ground; made in the order of `order` (indices into the boxes) and joined in
// the order of `joinOrder`.
struct Row
{
	static constexpr int s_boxes = 6;

	Row(const std::vector<int>& order, const std::vector<int>& joinOrder) : world(b2Vec2(0.0f, -10.0f))
	{
		b2BodyDef groundDef;
		ground = world.CreateBody(&groundDef);
		b2PolygonShape floor;
		floor.SetAsBox(40.0f, 1.0f, b2Vec2(0.0f, -1.0f), 0.0f);
		ground->CreateFixture(&floor, 0.0f);
		boxes.resize(s_boxes);
		for (int i : order)
		{
			b2BodyDef def;
			def.type = b2_dynamicBody;
			def.position.Set(1.1f * float(i) + 0.05f * float(i % 3), 3.0f + 0.7f * float(i % 2));
			def.angle = 0.1f * float(i);
			boxes[size_t(i)] = world.CreateBody(&def);
			b2PolygonShape box;
			box.SetAsBox(0.5f, 0.4f + 0.05f * float(i));
			boxes[size_t(i)]->CreateFixture(&box, 1.0f + 0.3f * float(i));
		}
		joints.resize(size_t(2 * s_boxes - 1));
		for (int k : joinOrder)
			joints[size_t(k)] = join(k);
	}

	// Joint k: neighbours k and k + 1 below s_boxes - 1, then box k - s_boxes + 1 to the ground.
	b2Joint* join(int k)
	{
		b2RevoluteJointDef def;
		if (k < s_boxes - 1)
		{
			def.Initialize(boxes[size_t(k)], boxes[size_t(k + 1)], boxes[size_t(k)]->GetPosition() + b2Vec2(0.55f, 0.0f));
		}
		else
		{
			b2Body* box = boxes[size_t(k - s_boxes + 1)];
			def.Initialize(ground, box, box->GetPosition() + b2Vec2(0.0f, 0.4f));
		}
		return world.CreateJoint(&def);
	}

	std::vector<b2Body*> bodyList()
	{
		std::vector<b2Body*> list;
		for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
			list.push_back(b);
		return list;
	}

	// For each box, the indices of its joints in its list's order.
	std::vector<std::vector<int>> jointsOfBodies()
	{
		std::vector<std::vector<int>> lists;
		for (b2Body* body : boxes)
		{
			std::vector<int> list;
			for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
			{
				list.push_back(int(std::find(joints.begin(), joints.end(), e->joint) - joints.begin()));
				EXPECT_TRUE(e->prev == nullptr || e->prev->next == e);
			}
			lists.push_back(list);
		}
		return lists;
	}

	std::vector<int> jointList()
	{
		std::vector<int> list;
		for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
			list.push_back(int(std::find(joints.begin(), joints.end(), j) - joints.begin()));
		return list;
	}

	std::vector<b2Transform> stepped()
	{
		for (int i = 0; i < 120; i++)
			world.Step(1.0f / 60.0f, 8, 3);
		std::vector<b2Transform> at;
		for (b2Body* body : boxes)
			at.push_back(body->GetTransform());
		return at;
	}

	b2World world;
	b2Body* ground;
	std::vector<b2Body*> boxes;
	std::vector<b2Joint*> joints;
};

void expectSameTransforms(const std::vector<b2Transform>& a, const std::vector<b2Transform>& b)
{
	ASSERT_EQ(a.size(), b.size());
	for (size_t i = 0; i < a.size(); i++)
	{
		EXPECT_EQ(a[i].p.x, b[i].p.x) << "box " << i;
		EXPECT_EQ(a[i].p.y, b[i].p.y) << "box " << i;
		EXPECT_EQ(a[i].q.s, b[i].q.s) << "box " << i;
	}
}

} // namespace

TEST(ListPlacement, MovedBodiesAndJointsListAndStepAsIfMadeInThatOrder)
{
	const std::vector<int> inOrder{0, 1, 2, 3, 4, 5};
	const std::vector<int> joinedInOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
	Row made(inOrder, joinedInOrder);
	Row moved({3, 0, 5, 1, 4, 2}, {7, 2, 10, 0, 9, 4, 1, 6, 8, 3, 5});
	const std::vector<b2Transform> shuffled = Row({3, 0, 5, 1, 4, 2}, {7, 2, 10, 0, 9, 4, 1, 6, 8, 3, 5}).stepped();

	// Into the order of `made`: each item after the one made just after it,
	// the newest at the head; each joint's edges likewise among its body's.
	for (int i = Row::s_boxes - 1; i >= 0; i--)
		moved.world.MoveBody(moved.boxes[size_t(i)], i == Row::s_boxes - 1 ? nullptr : moved.boxes[size_t(i + 1)]);
	for (int k = int(moved.joints.size()) - 1; k >= 0; k--)
	{
		b2Joint* j = moved.joints[size_t(k)];
		const auto laterOn = [&](b2Body* body) -> b2Joint* {
			b2Joint* found = nullptr;
			for (size_t n = size_t(k) + 1; n < moved.joints.size() && !found; n++)
			{
				b2Joint* other = moved.joints[n];
				if (other->GetBodyA() == body || other->GetBodyB() == body)
					found = other;
			}
			return found;
		};
		moved.world.MoveJoint(j, k + 1 < int(moved.joints.size()) ? moved.joints[size_t(k + 1)] : nullptr,
							  laterOn(j->GetBodyA()), laterOn(j->GetBodyB()));
	}

	std::vector<b2Body*> madeBodies = made.bodyList();
	std::vector<b2Body*> movedBodies = moved.bodyList();
	ASSERT_EQ(madeBodies.size(), movedBodies.size());
	for (size_t i = 0; i < madeBodies.size(); i++)
	{
		const auto index = [](Row& row, b2Body* b) {
			return b == row.ground ? -1 : int(std::find(row.boxes.begin(), row.boxes.end(), b) - row.boxes.begin());
		};
		EXPECT_EQ(index(made, madeBodies[i]), index(moved, movedBodies[i])) << "place " << i;
	}
	EXPECT_EQ(made.jointList(), moved.jointList());
	EXPECT_EQ(made.jointsOfBodies(), moved.jointsOfBodies());
	EXPECT_EQ(moved.world.GetBodyCount(), Row::s_boxes + 1);
	EXPECT_EQ(moved.world.GetJointCount(), int(moved.joints.size()));

	const std::vector<b2Transform> a = made.stepped();
	const std::vector<b2Transform> b = moved.stepped();
	expectSameTransforms(a, b);
	// The order matters to the solver, or the above shows nothing.
	bool differs = false;
	for (size_t i = 0; i < a.size(); i++)
		differs = differs || a[i].p.x != shuffled[i].p.x || a[i].p.y != shuffled[i].p.y;
	EXPECT_TRUE(differs);
}

TEST(ListPlacement, MovingToTheHeadAndTheTailKeepsTheListsWhole)
{
	Row row({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
	std::vector<b2Body*> before = row.bodyList();
	// The last body (the ground) to the head, then back behind box 0.
	row.world.MoveBody(row.ground, nullptr);
	EXPECT_EQ(row.ground, row.world.GetBodyList());
	row.world.MoveBody(row.ground, row.boxes[0]);
	EXPECT_EQ(before, row.bodyList());
	// The newest joint (the head) behind the oldest, and back.
	std::vector<int> joints = row.jointList();
	b2Joint* head = row.joints.back();
	ASSERT_EQ(head, row.world.GetJointList());
	row.world.MoveJoint(head, row.joints.front(), nullptr, nullptr);
	EXPECT_EQ(10, row.jointList().back());
	row.world.MoveJoint(head, nullptr, nullptr, nullptr);
	EXPECT_EQ(joints, row.jointList());
	row.world.DestroyBody(row.boxes[5]);
	row.world.DestroyBody(row.boxes[0]);
	EXPECT_EQ(5, row.world.GetBodyCount());
	EXPECT_EQ(7, row.world.GetJointCount());
}
