// Destroying joints, directly or with their bodies, must not touch a dead joint.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Creates joints between a static and a dynamic body, steps the world so that the solver has used
// them, then destroys them directly or through their body and checks the counts. The table of
// factories lets both tests run over the same joint kinds, with Pair supplying the world and
// bodies.
struct Pair
{
	Pair() : world(b2Vec2(0.0f, -10.0f))
	{
		b2BodyDef bd;
		a = world.CreateBody(&bd);
		bd.type = b2_dynamicBody;
		bd.position.Set(2.0f, 0.0f);
		b = world.CreateBody(&bd);
		b2CircleShape circle;
		circle.m_radius = 0.5f;
		b->CreateFixture(&circle, 1.0f);
	}
	b2World world;
	b2Body* a;
	b2Body* b;
};

// shared_ptr keeps the concrete deleter: b2JointDef has no virtual destructor.
using DefFactory = std::function<std::shared_ptr<b2JointDef>(b2Body*, b2Body*)>;

template <typename Def>
DefFactory def()
{
	return [](b2Body* a, b2Body* b) {
		auto d = std::make_shared<Def>();
		d->bodyA = a;
		d->bodyB = b;
		return std::shared_ptr<b2JointDef>(std::move(d));
	};
}

// Each entry works with only bodyA and bodyB set. A kind that needs more, as a gear joint needs
// two other joints, does not fit def as it stands.
const DefFactory kJointDefs[] = {
	def<b2RevoluteJointDef>(), def<b2PrismaticJointDef>(), def<b2DistanceJointDef>(),
	def<b2WheelJointDef>(),    def<b2WeldJointDef>(),      def<b2FrictionJointDef>(),
	def<b2RopeJointDef>(),     def<b2MotorJointDef>(),
};

TEST(JointDestroy, EveryKindCanBeDestroyedAfterStepping)
{
	for (const DefFactory& make : kJointDefs) {
		Pair p;
		auto d = make(p.a, p.b);
		b2Joint* joint = p.world.CreateJoint(d.get());
		ASSERT_NE(joint, nullptr);
		// Read now, because the joint is gone by the time the message needs its type.
		const b2JointType type = joint->GetType();
		p.world.Step(1.0f / 60.0f, 8, 3);
		p.world.DestroyJoint(joint);
		EXPECT_EQ(p.world.GetJointCount(), 0) << "type " << type;
	}
}

TEST(JointDestroy, DestroyingABodyTakesItsJointsAlong)
{
	Pair p;
	for (const DefFactory& make : kJointDefs) {
		auto d = make(p.a, p.b);
		p.world.CreateJoint(d.get());
	}
	p.world.Step(1.0f / 60.0f, 8, 3);
	// All the joints hang on this one body, so its destruction must walk and empty a list of
	// eight; only the static body remains.
	p.world.DestroyBody(p.b);
	EXPECT_EQ(p.world.GetJointCount(), 0);
	EXPECT_EQ(p.world.GetBodyCount(), 1);
}

} // namespace
